// web_request.h — one call to the game server.
//
//   WebRequest request;
//   co_await request.Get(url, /*restartOnSessionTimeout=*/false);
//   if (!request.Result()) ...                       // no reply, HTTP error or no JSON
//   if (request.GetChildErrorCode("login") == 0) ... // success of the action
//
// Every call is logged ("Request: ", "Request body data: ", "Result: ") with
// passwords and session ids masked. A top-level "error_code" of -1 means the
// session expired: the app restarts at its first scene when the call asks
// for it, else the user's session id is cleared. One object per call.
//
// A reply longer than `MAX_REPLY_BYTES` is cut off and counts as no reply.
// Calls carry passwords and session ids in their addresses, so a redirect is
// followed only to the address's own origin (scheme, host and port): a
// server that points elsewhere gets no reply through, and the other place
// never sees the address. `StayOnHost()` before the call widens that to any
// port of the same host, never from https to http (the API descriptor,
// which carries no secret).
#pragma once
#include <climits>
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/task.h"
#include "engine/net/http_request.h"

namespace spl {

class WebRequest {
 public:
  // Stands for "no error code": no reply, no child object, no or an empty
  // "error_code".
  static constexpr int MISSING_ERROR_CODE = INT_MIN;
  // Far above any real reply (a login with every block list is a few KB).
  static constexpr std::uint64_t MAX_REPLY_BYTES = 512 << 10;

  WebRequest& StayOnHost() {
    redirects_ = engine::RedirectPolicy::SameHost;
    return *this;
  }

  engine::Task<> Get(std::string url, bool restartOnSessionTimeout);
  engine::Task<> Put(std::string url, std::string bodyData, bool restartOnSessionTimeout);

  // The parsed reply, or null.
  const nlohmann::json* Result() const { return result_ ? &*result_ : nullptr; }
  int BaseErrorCode() const;
  int GetChildErrorCode(const std::string& childNodeName) const;

  // Time-out of every call, in seconds (`webRequestTimeout`).
  static void SetTimeout(int seconds) { timeout_ = seconds; }

  // Reads "error_code" of a JSON object with the marker rules above.
  static int ErrorCodeOf(const nlohmann::json* node);

 private:
  engine::Task<> Send(engine::HttpRequest request, std::string url, bool restartOnSessionTimeout);

  std::optional<nlohmann::json> result_;
  engine::RedirectPolicy redirects_ = engine::RedirectPolicy::SameOrigin;
  static inline int timeout_ = 10;
};

}  // namespace spl
