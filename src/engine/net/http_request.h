// http_request.h — one HTTP transfer: GET, PUT with a text body, or HEAD.
//
//   engine::Task<> Fetch() {
//     auto request = engine::HttpRequest::Get("https://example.org/api?x=1");
//     request.SetTimeout(10);
//     auto r = co_await request.Send();    // shared_ptr<const HttpResponse>
//     if (r->Failed()) co_return;          // network error or status >= 400
//     Use(r->text, r->headers.Get("Content-Type"));
//   }
//
// A request is built, optionally configured (time-outs, headers, a file to
// download into), sent once and then read. The transfer runs in the
// background of the frame loop: `Http::Update()` (http.h) advances every
// transfer once per frame without blocking, so a task that awaits `Send()`
// resumes in the frame in which the reply is complete. URLs must be http://
// or https:// (certificates verified, see `Http::SetCaFile`); any other
// scheme, also in a redirect, fails as a network error.
//
// Cancellation: destroying the request, calling `Abort()`, or destroying a
// task that is suspended in `co_await request.Send()` stops the transfer at
// once: its connection is closed and nothing of it stays in the client. A
// request that should outlive its owner goes to `Http::SendAndForget`.
//
// Outcome flags (`HttpResponse`):
//   networkError  the transfer did not complete: no connection, DNS failure,
//                 time-out, TLS verification failed, reply cut off, a file
//                 that could not be read or written, or cancelled.
//   httpError     a complete reply with a status of 400 or more.
// Exactly one of them, or neither (success), is set once the request is done.
//
// Limits: a body longer than `SetMaxBytes` (announced in Content-Length or
// counted while it arrives), or more than `kMaxHeaderBytes` of header lines,
// ends the transfer as a network error with `tooLarge`. A transfer slower
// than the client's low-speed limit for its whole window ends as a network
// error too (`Http::SetLowSpeedLimit`). With `RedirectPolicy::SameHost` a
// redirect to another host, or from https to http, is not followed; with
// `RedirectPolicy::SameOrigin` neither is one to another port or scheme
// (for addresses that carry secrets). The transfer then ends as a network
// error with `redirectRefused`, and the other place is never contacted.
//
// Time-outs are real (wall-clock) time, independent of the game clock, so a
// virtual-clock run (`--fast`) waits for replies frame by frame.
//
// Main thread only. Move-only; a moved-from request is empty (not valid).
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/task.h"
#include "engine/net/http_headers.h"

namespace engine {

namespace detail {
struct Transfer;
}

enum class HttpMethod { Get, Put, Head };
const char* HttpMethodName(HttpMethod method);

enum class RedirectPolicy {
  Follow,      // any http or https target (up to 10 redirects)
  SameHost,    // only on the same host, and never from https down to http
  SameOrigin,  // only to the same scheme, host and port
};

// Header lines one transfer may receive, over all replies of its redirects.
constexpr std::uint64_t kMaxHeaderBytes = 256 << 10;

// What came back. Filled when the request is done (and partly while it runs).
struct HttpResponse {
  // HTTP status code of the final reply (after redirects); 0 when no reply
  // arrived.
  long status = 0;
  bool networkError = false;
  bool httpError = false;
  bool cancelled = false;  // ended by Abort / destruction (also a network error)
  bool tooLarge = false;   // over the byte limit of its body or headers (also a network error)
  bool redirectRefused = false;  // a redirect against the policy (also a network error)
  bool writeError = false;  // the download file could not be written (also a network error)
  // Why it failed, in words (curl's message, or "HTTP 404"); empty on success.
  std::string error;
  // The reply body (empty for HEAD and for downloads into a file).
  std::string text;
  // The reply's header fields (of the final reply after redirects).
  HttpHeaders headers;
  // Body bytes received so far (into `text` or into the file).
  std::uint64_t downloadedBytes = 0;
  // The expected body size ("Content-Length", or a file's size), when known.
  std::optional<std::uint64_t> expectedBytes;
  // Real time from start to end, in milliseconds.
  double ms = 0;

  bool Failed() const { return networkError || httpError; }
  bool Succeeded() const { return !Failed(); }
};

class HttpRequest {
 public:
  static HttpRequest Get(std::string url);
  // PUT of `body` as text. Unless a Content-Type header is set, it is sent
  // as "text/plain; charset=utf-8".
  static HttpRequest Put(std::string url, std::string body);
  // HEAD: headers only (for example to learn a size from Content-Length).
  static HttpRequest Head(std::string url);

  HttpRequest();  // empty; Send() on it finishes at once with a network error
  HttpRequest(HttpRequest&& other) noexcept;
  HttpRequest& operator=(HttpRequest&& other) noexcept;
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;
  // Aborts the transfer when it is still running.
  ~HttpRequest();

  // --- Settings: only before the request is started (ignored afterwards).

  // Total time-out of the transfer in seconds (connect, send, receive).
  // <= 0 means the client's default (`Http::SetDefaultTimeout`).
  HttpRequest& SetTimeout(double seconds);
  // Time-out of the connection phase alone (TCP and TLS), in seconds. <= 0
  // means the client's default (`Http::SetConnectTimeout`).
  HttpRequest& SetConnectTimeout(double seconds);
  // Adds or replaces a request header field (names compare without case).
  // An empty value removes a field that curl would send by itself.
  HttpRequest& SetHeader(std::string name, std::string value);
  // Largest body accepted, in bytes; unset (the default) means no limit.
  HttpRequest& SetMaxBytes(std::uint64_t bytes);
  // Which redirects are followed (default `RedirectPolicy::Follow`).
  HttpRequest& SetRedirectPolicy(RedirectPolicy policy);
  // Writes the body into the file at `path` instead of `text`. The body
  // goes to "<path>.part" first and is renamed to `path` only when the
  // request succeeds; on any failure the part file is removed and an
  // existing file at `path` is left untouched.
  HttpRequest& SetDownloadFile(std::string path);

  // --- Sending.

  // Starts the transfer; later calls do nothing. False when it cannot start
  // (empty request or URL, a download file that cannot be created): the
  // request is then done with a network error. True when it runs or ran.
  bool Start();

  class SendAwaiter;
  // Starts the transfer if needed; `co_await` on the result waits until the
  // request is done and yields its response as a shared pointer, which stays
  // valid as long as it is held, even if the request dies meanwhile (the
  // waiting task then resumes with a cancelled response). When the waiting
  // task is destroyed before the request is done, the transfer is aborted.
  SendAwaiter Send();

  // Stops a running transfer: it is done, cancelled, with a network error.
  // No effect on a request that is not running.
  void Abort();

  // --- State and results.

  bool Valid() const { return transfer_ != nullptr; }
  bool IsStarted() const;
  bool IsRunning() const;  // started and not done
  bool IsDone() const;

  HttpMethod Method() const;
  const std::string& Url() const;

  // Live while the transfer runs: body bytes so far and expected total.
  std::uint64_t DownloadedBytes() const;
  std::optional<std::uint64_t> ExpectedBytes() const;

  // The response; complete once IsDone(). The reference stays valid while
  // the request lives.
  const HttpResponse& Response() const;
  long Status() const { return Response().status; }
  bool IsNetworkError() const { return Response().networkError; }
  bool IsHttpError() const { return Response().httpError; }
  const std::string& Text() const { return Response().text; }
  std::string Header(std::string_view name) const { return Response().headers.Get(name); }

 private:
  friend class Http;
  explicit HttpRequest(std::shared_ptr<detail::Transfer> t);
  std::shared_ptr<detail::Transfer> transfer_;
};

// The awaitable of `Send()`. Keeps the transfer alive while a task waits on
// it, so the task resumes (with a cancelled response) even when the request
// object itself is destroyed during the wait.
class HttpRequest::SendAwaiter : public WaitNode {
 public:
  explicit SendAwaiter(std::shared_ptr<detail::Transfer> t) : transfer_(std::move(t)) {}
  SendAwaiter(SendAwaiter&&) = default;
  SendAwaiter& operator=(SendAwaiter&&) = delete;
  // A task destroyed while waiting here cancels the transfer.
  ~SendAwaiter() override;

  bool await_ready() const noexcept;
  template <typename P>
  void await_suspend(std::coroutine_handle<P> h) noexcept {
    suspended_ = true;
    WaitNode::await_suspend(h);
  }
  std::shared_ptr<const HttpResponse> await_resume() const noexcept;
  bool Ready() override;

 private:
  std::shared_ptr<detail::Transfer> transfer_;
  bool suspended_ = false;
};

}  // namespace engine
