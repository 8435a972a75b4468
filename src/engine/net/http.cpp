/*
 * Runs HTTP transfers on one shared libcurl multi handle without blocking the frame loop.
 * StartTransfer prepares a transfer, adds it to the handle and puts it on the running list, which
 * shares ownership until the end. Update drives the handle, takes finished transfers off both,
 * completes them and writes their trace event. Aborting and shutting down go through the same
 * removal step but cancel instead of completing. The handle is created on demand, so a request
 * after a shutdown opens it again.
 */
#include "engine/net/http.h"

#include <algorithm>
#include <memory>

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/net/transfer.h"
#include "engine/net/url.h"

namespace engine {
namespace {

constexpr double DEFAULT_TIMEOUT = 60;
constexpr double DEFAULT_CONNECT_TIMEOUT = 10;
constexpr long DEFAULT_LOW_SPEED_BYTES = 1024;
constexpr long DEFAULT_LOW_SPEED_SECONDS = 15;

struct Client {
  // Null before the first Open and after Close; the other functions treat null as "nothing to do".
  CURLM* multi = nullptr;
  // Every running transfer. Holding them here is what keeps a
  // fire-and-forget request alive until it is done.
  std::vector<std::shared_ptr<detail::Transfer>> running;
  detail::ClientSettings settings{{}, DEFAULT_TIMEOUT, DEFAULT_CONNECT_TIMEOUT, DEFAULT_LOW_SPEED_BYTES,
                                  DEFAULT_LOW_SPEED_SECONDS};
  std::vector<std::string> secretParameters = DefaultSecretParameters();

  ~Client() { Close(); }

  bool Open() {
    if (multi) return true;
    // Being static, this runs once per process and its result is remembered, so a failed
    // initialisation is not retried.
    static const bool globalReady = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!globalReady) return false;
    multi = curl_multi_init();
    return multi != nullptr;
  }

  void Close() {
    // Remove erases from `running`, which would invalidate the iteration; the copy also keeps each
    // transfer alive meanwhile.
    auto copy = running;
    for (auto& t : copy) Remove(*t, true);
    running.clear();
    if (multi) curl_multi_cleanup(multi);
    multi = nullptr;
  }

  // Takes `t` out of the multi and the running list; with `cancel`, ends it
  // as cancelled. The caller keeps its own reference while it works on it.
  void Remove(detail::Transfer& t, bool cancel) {
    // Detached from the multi handle first, so curl no longer works on the transfer when it is
    // cancelled.
    if (multi && t.easy) curl_multi_remove_handle(multi, t.easy);
    if (cancel) t.Cancel();
    auto it = std::find_if(running.begin(), running.end(), [&](const auto& p) { return p.get() == &t; });
    // This may drop the last reference, so `t` must not be used after it unless the caller holds
    // its own.
    if (it != running.end()) running.erase(it);
  }
};

Client& TheClient() {
  static Client client;
  return client;
}

void TraceFinished(const detail::Transfer& t) {
  // Leaves early so that masking the URL and building the JSON cost nothing while tracing is off.
  if (!Trace::IsOn()) return;
  nlohmann::json fields = {
      {"method", HttpMethodName(t.method)},
      {"url", MaskUrlSecrets(t.url, TheClient().secretParameters)},
      {"status", t.response.status},
      {"ms", t.response.ms},
      {"bytes", t.response.downloadedBytes},
  };
  if (t.response.Failed()) fields["error"] = t.response.error;
  Trace::Emit("http", std::move(fields));
}

}  // namespace

// Each failure is traced here and returns false with the transfer off the running list, so Update
// will not see it and trace it a second time.
bool detail::StartTransfer(const std::shared_ptr<Transfer>& t) {
  Client& c = TheClient();
  if (!c.Open()) {
    t->Fail("the HTTP client could not be initialised");
    TraceFinished(*t);
    return false;
  }
  if (!t->Prepare(c.settings)) {
    TraceFinished(*t);
    return false;
  }
  const CURLMcode added = curl_multi_add_handle(c.multi, t->easy);
  if (added != CURLM_OK) {
    t->Fail(std::string("cannot add the transfer: ") + curl_multi_strerror(added));
    TraceFinished(*t);
    return false;
  }
  // Added only once curl has accepted the handle, so the list and the multi handle stay in step.
  c.running.push_back(t);
  return true;
}

void detail::AbortTransfer(Transfer& t) { TheClient().Remove(t, true); }

void Http::Update() {
  Client& c = TheClient();
  if (!c.multi || c.running.empty()) return;
  int stillRunning = 0;
  // The running count is not used; finished transfers are found through the message queue below.
  const CURLMcode rc = curl_multi_perform(c.multi, &stillRunning);
  if (rc != CURLM_OK) Log::Warning(std::string("http: curl_multi_perform: ") + curl_multi_strerror(rc));

  int queued = 0;
  while (CURLMsg* msg = curl_multi_info_read(c.multi, &queued)) {
    if (msg->msg != CURLMSG_DONE) continue;
    // Handle and result are copied out because removing the handle from the multi invalidates
    // `msg`.
    CURL* easy = msg->easy_handle;
    const CURLcode result = msg->data.result;
    char* priv = nullptr;
    curl_easy_getinfo(easy, CURLINFO_PRIVATE, &priv);
    // The private pointer is only compared by address, never dereferenced, so a transfer that is
    // no longer listed is simply skipped.
    auto it = std::find_if(c.running.begin(), c.running.end(),
                           [&](const auto& p) { return p.get() == reinterpret_cast<detail::Transfer*>(priv); });
    if (it == c.running.end()) continue;
    // Keep it alive past its removal from the list (a fire-and-forget
    // transfer has no other owner).
    std::shared_ptr<detail::Transfer> t = *it;
    // Removed without cancelling, and before completion, so ActiveCount no longer includes it when
    // the trace event goes out.
    c.Remove(*t, false);
    t->Complete(result);
    // The trace listener may run arbitrary code, including new requests.
    TraceFinished(*t);
  }
}

void Http::SendAndForget(HttpRequest request) {
  request.Start();
  // The client's running list now holds the transfer; letting go of it
  // here must not abort it.
  request.transfer_.reset();
}

std::size_t Http::ActiveCount() { return TheClient().running.size(); }

void Http::WaitForActivity(int maxMs) {
  Client& c = TheClient();
  if (!c.multi || c.running.empty() || maxMs <= 0) return;
  // Only waits; the data is moved by the next Update.
  curl_multi_poll(c.multi, nullptr, 0, maxMs, nullptr);
}

void Http::SetLowSpeedLimit(long bytesPerSecond, long seconds) {
  // Clamped to usable values: -5 bytes becomes 0 and a window of 0 seconds becomes 1.
  TheClient().settings.lowSpeedBytes = std::max(0L, bytesPerSecond);
  TheClient().settings.lowSpeedSeconds = std::max(1L, seconds);
}

void Http::SetCaFile(std::string path) { TheClient().settings.caFile = std::move(path); }
const std::string& Http::CaFile() { return TheClient().settings.caFile; }

void Http::SetDefaultTimeout(double seconds) {
  // 30 is stored as 30, while 0 or -1 brings back 60.
  TheClient().settings.defaultTimeout = seconds > 0 ? seconds : DEFAULT_TIMEOUT;
}
double Http::DefaultTimeout() { return TheClient().settings.defaultTimeout; }

void Http::SetConnectTimeout(double seconds) {
  TheClient().settings.connectTimeout = seconds > 0 ? seconds : DEFAULT_CONNECT_TIMEOUT;
}
double Http::ConnectTimeout() { return TheClient().settings.connectTimeout; }

void Http::SetSecretParameters(std::vector<std::string> names) {
  // Read when a transfer is traced, so a new list also covers requests already in flight.
  TheClient().secretParameters = std::move(names);
}
const std::vector<std::string>& Http::SecretParameters() { return TheClient().secretParameters; }

// Settings and secret names survive, since Close touches only the transfers and the multi handle.
void Http::Shutdown() { TheClient().Close(); }

}  // namespace engine
