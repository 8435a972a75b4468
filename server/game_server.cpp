#include "server/game_server.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <mutex>
#include <optional>

#include "server/access_log.h"
#include "server/api.h"
#include "server/connection_loop.h"
#include "server/content_folder.h"
#include "server/outbox.h"
#include "server/secrets.h"
#include "server/static_file.h"
#include "server/store.h"
#include "server/tls_context.h"

namespace spl::server {

namespace {

constexpr const char* kJson = "application/json; charset=utf-8";
constexpr std::size_t kMaxBodyBytes = 64 * 1024;
constexpr int kKeepAliveMaxCount = 1000;

// When the request on this thread entered our routing; the access line
// reads it. A serving thread serves one request at a time.
thread_local std::chrono::steady_clock::time_point tRequestStart;
thread_local bool tRequestTimed = false;

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// A Host header we are willing to echo in "api_url": a name or address with
// an optional port, nothing that could change the shape of a URL.
bool IsPlainHost(std::string_view host) {
  if (host.empty() || host.size() > 255) return false;
  for (char c : host) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '.' || c == '-' || c == ':' || c == '[' || c == ']';
    if (!ok) return false;
  }
  return true;
}

void SetJson(httplib::Response& res, int status, const nlohmann::json& body) {
  res.status = status;
  // Stored text is checked UTF-8; "replace" keeps dump() from throwing anyway.
  res.set_content(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), kJson);
}

void SetPage(httplib::Response& res, const Page& page) {
  res.status = page.status;
  // The link tokens are in the address: keep them out of caches and referrers.
  res.set_header("Cache-Control", "no-store");
  res.set_header("Referrer-Policy", "no-referrer");
  res.set_content(page.html, "text/html; charset=utf-8");
}

httplib::Server::HandlerResponse MethodNotAllowed(httplib::Response& res, const char* allow) {
  res.set_header("Allow", allow);
  SetJson(res, 405, {{"error", "method not allowed"}});
  return httplib::Server::HandlerResponse::Handled;
}

// Gives the library's own error answers (404, 413, ...) a JSON body.
httplib::Server::HandlerResponse FillErrorBody(const httplib::Request&, httplib::Response& res) {
  if (!res.body.empty() || res.content_length_ != 0) {
    return httplib::Server::HandlerResponse::Unhandled;  // ours, already filled
  }
  res.set_content("{\"error\":\"" + std::to_string(res.status) + "\"}", kJson);
  return httplib::Server::HandlerResponse::Handled;
}

// The HTTP layer: httplib parses, routes and answers the requests that the
// connection loop has read; it never touches a socket itself.
class HttpLayer : public httplib::Server {
 public:
  bool Serve(httplib::Stream& stream, bool closeConnection, bool& connectionClosed) {
    return process_request(stream, closeConnection, connectionClosed, nullptr);
  }
  // httplib ends content transfers once its listening socket is invalid;
  // ours lives in the loop, so any valid value stands for "running".
  void SetRunning(bool running) { svr_sock_ = running ? 0 : INVALID_SOCKET; }
};

// True for a request that carries a body (our GET routes take none).
bool HasBody(const httplib::Request& req) {
  return req.has_header("Transfer-Encoding") ||
         (req.has_header("Content-Length") && req.get_header_value("Content-Length") != "0");
}

// An open file that closes when the last copy of the handle goes.
struct OpenFile {
  int fd = -1;
  explicit OpenFile(int f) : fd(f) {}
  ~OpenFile() {
    if (fd >= 0) close(fd);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
};

}  // namespace

struct GameServer::Impl {
  ServerConfig config;
  std::mutex logMutex;
  std::unique_ptr<Store> store;
  std::unique_ptr<PasswordHasher> hasher;
  std::unique_ptr<Outbox> outbox;
  std::optional<ContentFolder> content;
  std::unique_ptr<Api> api;
  std::unique_ptr<HttpLayer> http;
  std::unique_ptr<TlsContext> tlsContext;
  std::unique_ptr<ConnectionLoop> loop;
  bool tls = false;
  std::string baseUrl;

  void Log(std::string_view line) {
    std::lock_guard lock(logMutex);
    if (config.log) {
      config.log(line);
    } else {
      std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    }
  }

  std::int64_t Now() const {
    if (config.clock) return config.clock();
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
  }

  std::string PublicBase(const httplib::Request& req) const {
    if (!config.publicUrl.empty()) return config.publicUrl;
    std::string host = req.get_header_value("Host");
    if (IsPlainHost(host)) return (tls ? "https://" : "http://") + host;
    return baseUrl;
  }

  void ServeDescriptor(const httplib::Request& req, httplib::Response& res) const {
    SetJson(res, 200, {{"api_supported", config.apiSupported},
                       {"api_url", PublicBase(req) + "/api"}});
  }

  // A file of the content folder as a static web server sends it
  // (static_file.h): validators, 304, one byte range.
  void ServeContent(const httplib::Request& req, std::string_view relative,
                    httplib::Response& res) const {
    auto file = content->Resolve(relative);
    int fd = file ? open(file->c_str(), O_RDONLY | O_CLOEXEC) : -1;
    if (fd < 0) {
      res.status = 404;
      res.set_content("not found\n", "text/plain");
      return;
    }
    auto handle = std::make_shared<OpenFile>(fd);
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      res.status = 404;
      res.set_content("not found\n", "text/plain");
      return;
    }
    FileVersion version{static_cast<std::uint64_t>(st.st_size),
                        static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 +
                            st.st_mtim.tv_nsec};
    auto header = [&req](const char* name) -> std::string_view {
      auto it = req.headers.find(name);
      return it == req.headers.end() ? std::string_view() : std::string_view(it->second);
    };
    StaticReply plan = PlanStaticReply(
        version, {header("If-None-Match"), header("If-Modified-Since"), header("Range"),
                  header("If-Range")});
    // The plan has answered the Range header; httplib would apply it to the
    // body a second time, without checking it against the file's size.
    const_cast<httplib::Request&>(req).ranges.clear();
    res.status = plan.status;
    res.set_header("ETag", EntityTag(version));
    res.set_header("Last-Modified", HttpDate(st.st_mtim.tv_sec));
    res.set_header("Accept-Ranges", "bytes");
    // Bundles keep their names from one content version to the next.
    res.set_header("Cache-Control", "no-cache");
    if (!plan.contentRange.empty()) res.set_header("Content-Range", plan.contentRange);
    if (plan.length == 0) {
      if (plan.status == 200) res.set_content("", "application/octet-stream");
      return;
    }
    const std::uint64_t begin = plan.offset, end = plan.offset + plan.length;
    res.set_content_provider(
        plan.length, "application/octet-stream",
        [handle, begin, end](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
          char buffer[64 * 1024];
          std::uint64_t at = begin + offset;
          if (at >= end) return false;
          std::size_t want = static_cast<std::size_t>(
              std::min<std::uint64_t>({length, sizeof buffer, end - at}));
          ssize_t got = pread(handle->fd, buffer, want, static_cast<off_t>(at));
          if (got <= 0) return false;  // the file shrank under us: end the response
          return sink.write(buffer, static_cast<std::size_t>(got));
        });
  }

  httplib::Server::HandlerResponse Route(const httplib::Request& req, httplib::Response& res) {
    tRequestStart = std::chrono::steady_clock::now();
    tRequestTimed = true;
    using Handled = httplib::Server::HandlerResponse;
    const std::string& path = req.path;
    // The form post of a password reset is the one request with a body; its
    // ordinary handler reads it (up to the payload limit).
    if (path == "/account/reset" && req.method == "POST") return Handled::Unhandled;

    enum class Target { None, Descriptor, Api, Content, Confirm, ConfirmEmail, ResetForm };
    Target target = Target::None;
    if (path == "/api.json") {
      target = Target::Descriptor;
    } else if (StartsWith(path, "/api/")) {
      target = Target::Api;
    } else if (content && StartsWith(path, "/content/")) {
      target = Target::Content;
    } else if (path == "/account/confirm") {
      target = Target::Confirm;
    } else if (path == "/account/confirm-email") {
      target = Target::ConfirmEmail;
    } else if (path == "/account/reset") {
      target = Target::ResetForm;
    }
    if (target == Target::None) return Handled::Unhandled;  // httplib answers 404
    // HEAD only where a request changes nothing: a call or a link acts.
    bool headAllowed = target == Target::Descriptor || target == Target::Content;
    if (req.method != "GET" && !(req.method == "HEAD" && headAllowed)) {
      if (target == Target::ResetForm) return MethodNotAllowed(res, "GET, POST");
      return MethodNotAllowed(res, headAllowed ? "GET, HEAD" : "GET");
    }
    if (HasBody(req)) {
      // The body was not read, so the connection cannot carry another request.
      res.set_header("Connection", "close");
      SetJson(res, 413, {{"error", "no body expected"}});
      return Handled::Handled;
    }
    switch (target) {
      case Target::Descriptor: ServeDescriptor(req, res); break;
      case Target::Api: {
        std::string_view file = std::string_view(path).substr(5);
        if (!EndsWith(file, ".php")) {
          SetJson(res, 404, {{"error", "unknown call"}});
          break;
        }
        ApiReply reply = api->Call(file.substr(0, file.size() - 4), req.params);
        SetJson(res, reply.status, reply.body);
        break;
      }
      case Target::Content: ServeContent(req, std::string_view(path).substr(9), res); break;
      case Target::Confirm: SetPage(res, api->ConfirmAccountPage(req.params)); break;
      case Target::ConfirmEmail: SetPage(res, api->ConfirmEmailPage(req.params)); break;
      case Target::ResetForm: SetPage(res, api->ResetPasswordForm(req.params)); break;
      case Target::None: break;
    }
    return Handled::Handled;
  }

  void LogAccess(const httplib::Request& req, const httplib::Response& res) {
    if (!config.accessLog) return;
    double millis = -1;
    if (tRequestTimed) {
      millis = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                         tRequestStart)
                   .count();
      tRequestTimed = false;
    }
    std::size_t bytes = res.body.empty() ? res.content_length_ : res.body.size();
    Log(AccessLogLine(req.remote_addr, req.method, req.target, res.status, bytes, millis));
  }
};

GameServer::GameServer(ServerConfig config) : impl_(std::make_unique<Impl>()) {
  impl_->config = std::move(config);
}

GameServer::~GameServer() { Stop(); }

Store& GameServer::GetStore() { return *impl_->store; }

std::string GameServer::BaseUrl() const { return impl_->baseUrl; }

bool GameServer::Start(std::string* error) {
  Impl& m = *impl_;
  auto fail = [&](std::string text) {
    if (error != nullptr) *error = std::move(text);
    return false;
  };
  if (m.http) return fail("already started");
  if (!InitSecrets()) return fail("libsodium cannot start");
  if (m.config.dataDir.empty()) return fail("no data folder given");
  std::error_code ec;
  std::filesystem::create_directories(m.config.dataDir, ec);
  if (ec) return fail("cannot create the data folder " + m.config.dataDir.string());

  std::string storeError;
  m.store = OpenStore({m.config.store, m.config.dataDir, m.config.storeConnections},
                      [&m](const std::string& line) { m.Log(line); }, &storeError);
  if (!m.store) return fail(storeError);
  m.outbox = std::make_unique<Outbox>(m.config.dataDir / "outbox", "noreply@localhost");
  if (!m.outbox->Prepare()) return fail("cannot create the outbox folder");
  if (!m.config.contentDir.empty()) {
    std::string contentError;
    m.content = ContentFolder::Open(m.config.contentDir, &contentError);
    if (!m.content) return fail(contentError);
  }
  m.hasher = std::make_unique<PasswordHasher>(m.config.fastHash ? HashStrength::Minimum
                                                                : HashStrength::Interactive);

  bool wantTls = !m.config.certFile.empty() || !m.config.keyFile.empty();
  if (wantTls) {
    if (m.config.certFile.empty() || m.config.keyFile.empty()) {
      return fail("HTTPS needs both a certificate and a key");
    }
    std::string tlsError;
    m.tlsContext = TlsContext::Load(m.config.certFile, m.config.keyFile, &tlsError);
    if (!m.tlsContext) return fail(tlsError);
    m.tls = true;
  }
  m.http = std::make_unique<HttpLayer>();
  HttpLayer& http = *m.http;
  http.set_payload_max_length(kMaxBodyBytes);
  // Only for the "Keep-Alive" answer header: the loop keeps the count.
  http.set_keep_alive_max_count(kKeepAliveMaxCount);
  http.set_keep_alive_timeout(std::max<std::int64_t>(
      1, std::chrono::duration_cast<std::chrono::seconds>(m.config.idleTimeout).count()));
  http.set_pre_routing_handler(
      [&m](const httplib::Request& req, httplib::Response& res) { return m.Route(req, res); });
  http.Post("/account/reset", [&m](const httplib::Request& req, httplib::Response& res) {
    // The form fields arrive in the body (application/x-www-form-urlencoded).
    SetPage(res, m.api->ResetPasswordSubmit(req.params));
  });
  http.set_error_handler(httplib::Server::HandlerWithResponse(&FillErrorBody));
  http.set_exception_handler([&m](const httplib::Request&, httplib::Response& res,
                                  std::exception_ptr ep) {
    std::string what = "unknown";
    try {
      if (ep) std::rethrow_exception(ep);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
    m.Log("request failed: " + what);
    SetJson(res, 500, {{"error", "internal error"}});
  });
  http.set_logger(
      [&m](const httplib::Request& req, const httplib::Response& res) { m.LogAccess(req, res); });

  ConnectionLimits limits;
  limits.headerTimeout = m.config.headerTimeout;
  limits.idleTimeout = m.config.idleTimeout;
  limits.maxConnections = m.config.maxConnections;
  limits.maxPerAddress = m.config.maxConnectionsPerAddress;
  limits.keepAliveMaxCount = kKeepAliveMaxCount;
  limits.framing.maxBodyBytes = kMaxBodyBytes;
  m.loop = std::make_unique<ConnectionLoop>(
      limits, m.config.threads, m.tlsContext.get(),
      [&http](httplib::Stream& stream, bool closeConnection, bool& connectionClosed) {
        return http.Serve(stream, closeConnection, connectionClosed);
      });
  std::string bindError;
  if (!m.loop->Bind(m.config.bind, m.config.port, &bindError)) return fail(bindError);
  port_ = m.loop->Port();
  std::string host = m.config.bind;
  if (host == "0.0.0.0" || host.empty()) host = "127.0.0.1";
  if (host == "::") host = "::1";
  if (host.find(':') != std::string::npos) host = "[" + host + "]";
  m.baseUrl = (m.tls ? "https://" : "http://") + host + ":" + std::to_string(port_);

  ApiSettings settings;
  settings.linkBaseUrl = m.config.publicUrl.empty() ? m.baseUrl : m.config.publicUrl;
  settings.sessionTtl = m.config.sessionTtl;
  settings.minPasswordLength = m.config.minPasswordLength;
  settings.testGroup = m.config.testGroup;
  m.api = std::make_unique<Api>(
      settings, *m.store, *m.hasher, *m.outbox, [&m] { return m.Now(); },
      [&m](const std::string& line) { m.Log(line); });

  http.SetRunning(true);
  m.loop->Start();
  return true;
}

void GameServer::Stop() {
  Impl& m = *impl_;
  if (!m.loop) return;
  m.http->SetRunning(false);
  m.loop->Stop();
}

}  // namespace spl::server
