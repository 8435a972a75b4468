/*
 * Puts a movable handle on a shared `Transfer`. The factories create one in state Idle, the
 * setters write into it only in that state, and `Start` hands it to the client, which drives it to
 * Done. `Send` starts it as well and gives the same shared pointer to the awaiter, so the response
 * can outlive the request object. The getters read the transfer's own response; a request without
 * a transfer falls back to one fixed failed response, so no getter has to deal with null.
 */
#include "engine/net/http_request.h"

#include "engine/net/transfer.h"

namespace engine {
namespace {

// The static lives until the program ends, so references and pointers to it need no owner.
const HttpResponse& EmptyResponse() {
  static const HttpResponse empty = [] {
    HttpResponse r;
    r.networkError = true;
    r.error = "empty request";
    return r;
  }();
  return empty;
}

std::shared_ptr<detail::Transfer> MakeTransfer(HttpMethod method, std::string url, std::string body) {
  auto t = std::make_shared<detail::Transfer>();
  t->method = method;
  t->url = std::move(url);
  t->body = std::move(body);
  return t;
}

}  // namespace

const char* HttpMethodName(HttpMethod method) {
  switch (method) {
    case HttpMethod::Get: return "GET";
    case HttpMethod::Put: return "PUT";
    case HttpMethod::Head: return "HEAD";
  }
  // Reached only by a value outside the enumerators.
  return "GET";
}

HttpRequest HttpRequest::Get(std::string url) {
  return HttpRequest(MakeTransfer(HttpMethod::Get, std::move(url), {}));
}
HttpRequest HttpRequest::Put(std::string url, std::string body) {
  return HttpRequest(MakeTransfer(HttpMethod::Put, std::move(url), std::move(body)));
}
HttpRequest HttpRequest::Head(std::string url) {
  return HttpRequest(MakeTransfer(HttpMethod::Head, std::move(url), {}));
}

HttpRequest::HttpRequest() = default;
HttpRequest::HttpRequest(std::shared_ptr<detail::Transfer> t) : transfer_(std::move(t)) {}
// Moving the pointer leaves `other` null, so its destructor has nothing to abort.
HttpRequest::HttpRequest(HttpRequest&& other) noexcept : transfer_(std::move(other.transfer_)) {}

HttpRequest& HttpRequest::operator=(HttpRequest&& other) noexcept {
  if (this != &other) {
    // Must come before the pointer is replaced: the client also holds running transfers, so
    // dropping this reference alone would not stop the old one.
    Abort();
    transfer_ = std::move(other.transfer_);
  }
  return *this;
}

HttpRequest::~HttpRequest() { Abort(); }

HttpRequest& HttpRequest::SetTimeout(double seconds) {
  if (transfer_ && transfer_->state == detail::TransferState::Idle) transfer_->timeout = seconds;
  return *this;
}

HttpRequest& HttpRequest::SetConnectTimeout(double seconds) {
  if (transfer_ && transfer_->state == detail::TransferState::Idle) transfer_->connectTimeout = seconds;
  return *this;
}

HttpRequest& HttpRequest::SetHeader(std::string name, std::string value) {
  // `Set` rather than `Add`: a second call with the same name replaces the first value.
  if (transfer_ && transfer_->state == detail::TransferState::Idle)
    transfer_->requestHeaders.Set(std::move(name), std::move(value));
  return *this;
}

HttpRequest& HttpRequest::SetMaxBytes(std::uint64_t bytes) {
  if (transfer_ && transfer_->state == detail::TransferState::Idle) transfer_->maxBytes = bytes;
  return *this;
}

HttpRequest& HttpRequest::SetRedirectPolicy(RedirectPolicy policy) {
  if (transfer_ && transfer_->state == detail::TransferState::Idle) transfer_->redirects = policy;
  return *this;
}

HttpRequest& HttpRequest::SetDownloadFile(std::string path) {
  if (transfer_ && transfer_->state == detail::TransferState::Idle) transfer_->downloadPath = std::move(path);
  return *this;
}

bool HttpRequest::Start() {
  if (!transfer_) return false;
  // A repeated call reports how the first one went: false if the transfer ended in `Fail`, true if
  // it is running, completed or was cancelled after running.
  if (transfer_->state != detail::TransferState::Idle) return !transfer_->neverRan;
  return detail::StartTransfer(transfer_);
}

HttpRequest::SendAwaiter HttpRequest::Send() {
  // The result can be ignored: a failed start leaves the transfer Done, so the `co_await` does not
  // suspend and yields the error response.
  Start();
  return SendAwaiter(transfer_);
}

void HttpRequest::Abort() {
  // An Idle transfer is left alone and can still be started; a Done one keeps its result.
  if (transfer_ && transfer_->state == detail::TransferState::Running) detail::AbortTransfer(*transfer_);
}

bool HttpRequest::IsStarted() const { return transfer_ && transfer_->state != detail::TransferState::Idle; }
bool HttpRequest::IsRunning() const { return transfer_ && transfer_->state == detail::TransferState::Running; }
bool HttpRequest::IsDone() const { return transfer_ && transfer_->state == detail::TransferState::Done; }

HttpMethod HttpRequest::Method() const { return transfer_ ? transfer_->method : HttpMethod::Get; }

const std::string& HttpRequest::Url() const {
  static const std::string none;
  return transfer_ ? transfer_->url : none;
}

std::uint64_t HttpRequest::DownloadedBytes() const { return Response().downloadedBytes; }
std::optional<std::uint64_t> HttpRequest::ExpectedBytes() const { return Response().expectedBytes; }

const HttpResponse& HttpRequest::Response() const { return transfer_ ? transfer_->response : EmptyResponse(); }

// --- SendAwaiter

HttpRequest::SendAwaiter::~SendAwaiter() {
  // `suspended_` separates a destroyed waiting task from a `Send()` whose result was merely
  // dropped: the latter lets the transfer run on. After a normal resume the state is Done, so
  // nothing is aborted.
  if (suspended_ && transfer_ && transfer_->state == detail::TransferState::Running)
    detail::AbortTransfer(*transfer_);
}

bool HttpRequest::SendAwaiter::await_ready() const noexcept {
  return !transfer_ || transfer_->state == detail::TransferState::Done;
}

bool HttpRequest::SendAwaiter::Ready() { return await_ready(); }

std::shared_ptr<const HttpResponse> HttpRequest::SendAwaiter::await_resume() const noexcept {
  // An aliasing pointer with an empty owner: it points at the static response but will not try to
  // delete it.
  if (!transfer_) return std::shared_ptr<const HttpResponse>(std::shared_ptr<void>(), &EmptyResponse());
  // Shares ownership of the transfer, points at its response.
  return std::shared_ptr<const HttpResponse>(transfer_, &transfer_->response);
}

}  // namespace engine
