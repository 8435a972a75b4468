// http.h — the HTTP client: settings, the per-frame update, fire-and-forget.
//
// One client for the process, built on libcurl's multi interface. Requests
// (http_request.h) join it when they start. The frame loop calls
// `Http::Update()` once per frame, before the task scheduler ticks, so a task
// waiting on a reply resumes in the frame in which the reply completed:
//
//   Time::Advance(dt);
//   Http::Update();          // never blocks
//   TaskScheduler::Tick();
//
// Update lets every transfer read and write what its socket has ready and
// returns; it never waits for the network.
//
// Connections are kept alive and reused between requests to the same host.
// Only http and https are spoken, in requests and in redirects (up to 10
// are followed). TLS peers and host names are always verified. A transfer
// that stays below the low-speed limit for its whole window is ended.
//
// Every request that finishes writes the trace event
//   http  method, url (secrets masked), status (0: no reply), ms,
//         bytes (body bytes received), error (only when it failed)
// The url is masked with `MaskUrlSecrets` and the names of
// `SecretParameters()`. Aborted requests write no event.
//
// Main thread only. curl's global initialisation runs once, on first use.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "engine/net/http_request.h"

namespace engine {

class Http {
 public:
  // Advances every running transfer and finishes those that are complete.
  // Safe to call any number of times per frame; cheap when idle.
  static void Update();

  // Starts `request` and hands it to the client, which keeps it until it is
  // done (for tracking calls whose reply nobody reads). Its trace event is
  // still written. An already finished or empty request is dropped.
  static void SendAndForget(HttpRequest request);

  // Number of transfers in flight (awaited, polled and fire-and-forget).
  static std::size_t ActiveCount();

  // For drivers that run a virtual clock and have nothing else to do until
  // the network answers (tests, `--fast` runs): waits up to `maxMs` for
  // socket activity or a transfer's timer. The frame loop of a real run never
  // calls this. Returns at once when no transfer runs.
  static void WaitForActivity(int maxMs);

  // --- Settings, used by requests that start afterwards.

  // PEM file of the certificate authorities to trust for https. Empty (the
  // default) means the system's certificate store.
  static void SetCaFile(std::string path);
  static const std::string& CaFile();

  // Total time-out of requests that set none of their own, in seconds.
  // Default 60. Values <= 0 restore the default.
  static void SetDefaultTimeout(double seconds);
  static double DefaultTimeout();

  // Time-out of the connection phase of requests that set none, in seconds.
  // Default 10. Values <= 0 restore the default.
  static void SetConnectTimeout(double seconds);
  static double ConnectTimeout();

  // A transfer receiving and sending less than `bytesPerSecond` on average
  // over `seconds` is ended as a network error. Default: 1024 bytes per
  // second over 15 s. `bytesPerSecond` 0 switches the limit off.
  static void SetLowSpeedLimit(long bytesPerSecond, long seconds);

  // Query parameter names whose values the trace masks. Default:
  // `DefaultSecretParameters()` (password, password_new, createdPassword, sid).
  static void SetSecretParameters(std::vector<std::string> names);
  static const std::vector<std::string>& SecretParameters();

  // Aborts every transfer and releases curl's resources (end of the run and
  // tests). The client starts again on the next request.
  static void Shutdown();
};

}  // namespace engine
