// transfer.h — internal: the state of one request and its curl easy handle.
//
// Shared by `HttpRequest` (the owner's view), its awaiter and the client's
// list of running transfers, so whichever lets go last frees it. Only the
// client (http.cpp) adds it to or removes it from the multi handle.
#pragma once
#include <chrono>
#include <cstdio>
#include <optional>
#include <memory>
#include <string>

#include <curl/curl.h>

#include "engine/net/http_request.h"

namespace engine::detail {

enum class TransferState { Idle, Running, Done };

// Client settings a transfer is configured with when it starts.
struct ClientSettings {
  std::string caFile;
  double defaultTimeout = 60;
  double connectTimeout = 10;
  long lowSpeedBytes = 1024;  // per second; 0: no limit
  long lowSpeedSeconds = 15;
};

struct Transfer {
  // What to send (fixed once started).
  HttpMethod method = HttpMethod::Get;
  std::string url;
  std::string body;
  HttpHeaders requestHeaders;
  double timeout = 0;         // seconds; <= 0: client default
  double connectTimeout = 0;  // seconds; <= 0: client default
  std::string downloadPath;   // empty: into response.text
  std::optional<std::uint64_t> maxBytes;  // body limit
  RedirectPolicy redirects = RedirectPolicy::Follow;

  TransferState state = TransferState::Idle;
  bool neverRan = false;  // ended by Fail before it reached the network
  HttpResponse response;

  // While running.
  CURL* easy = nullptr;
  curl_slist* headerList = nullptr;
  std::FILE* file = nullptr;
  std::size_t bodySent = 0;
  std::uint64_t headerBytes = 0;
  long replyStatus = 0;  // of the reply whose headers are arriving
  std::chrono::steady_clock::time_point started;
  char errorBuffer[CURL_ERROR_SIZE] = {};

  Transfer() = default;
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;
  ~Transfer();

  // Creates and configures the easy handle. False (and done with a network
  // error) when that fails; the caller then does not add it to the multi.
  bool Prepare(const ClientSettings& settings);
  // Reads the outcome after curl reported the transfer complete with
  // `result`, then releases the handle. The caller removed it from the multi.
  void Complete(CURLcode result);
  // Ends the transfer as cancelled (handle already removed from the multi).
  void Cancel();
  // Ends a transfer that never ran, with a network error `message`.
  void Fail(std::string message);

  // Reads the expected body size from curl, when it knows it. False when
  // it is over the limit (the transfer is then marked too large).
  bool NoteExpectedBytes();
  // Marks the transfer as ended by a limit or the redirect policy; the
  // callback that calls it then returns a short count, which stops curl.
  void Refuse(bool tooLarge, std::string why);
  // At the end of a redirect's headers: false when the policy forbids it.
  bool RedirectAllowed();

 private:
  void Finish();  // elapsed time, state Done, handle and file released
  void ReleaseHandle();
  void CloseFile(bool keep);
};

// The client's side (http.cpp): adds a prepared transfer to the multi handle
// (false when it could not start: it is then done with a network error), and
// takes a running one out again as cancelled.
bool StartTransfer(const std::shared_ptr<Transfer>& transfer);
void AbortTransfer(Transfer& transfer);

}  // namespace engine::detail
