// Test support for the HTTP client: a loopback server on a free port that
// runs in a background thread, a frame pump, a temporary folder and a
// self-signed certificate made with the openssl command line tool.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include <httplib.h>

#include "engine/core/task.h"
#include "engine/core/time.h"
#include "engine/net/http.h"
#include "engine/net/url.h"

namespace nettest {

// A loopback server; register routes on `server` before `Start`.
class LoopbackServer {
 public:
  LoopbackServer() : server_(std::make_unique<httplib::Server>()) { server_->set_tcp_nodelay(true); }
  LoopbackServer(const std::string& certFile, const std::string& keyFile)
      : server_(std::make_unique<httplib::SSLServer>(certFile.c_str(), keyFile.c_str())), tls_(true) {
    server_->set_tcp_nodelay(true);
  }
  ~LoopbackServer() { Stop(); }

  httplib::Server& server() { return *server_; }
  bool valid() const { return server_->is_valid(); }

  // Binds 127.0.0.1 on a free port (already accepting into the backlog when
  // this returns) and serves in a thread. False when binding failed.
  bool Start() {
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) return false;
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    return true;
  }
  // Closes the client's kept-alive connections first: the server's workers
  // would otherwise wait for them until their keep-alive time-out.
  void Stop() {
    stopping_ = true;
    if (thread_.joinable()) {
      engine::Http::Shutdown();
      server_->stop();
      thread_.join();
    }
  }
  // Handlers that loop or sleep check this to end when the test is over.
  bool stopping() const { return stopping_; }

  int port() const { return port_; }
  std::string Url(const std::string& path) const {
    return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  std::unique_ptr<httplib::Server> server_;
  bool tls_ = false;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> stopping_{false};
};

// Runs frames (clock, HTTP update, tasks) until `done()` holds or
// `seconds` of real time passed. Returns whether `done()` held. The clock is
// virtual, as in the test driver, so only curl's real time-outs matter.
inline bool PumpUntil(const std::function<bool()>& done, double seconds = 10.0,
                      const std::function<void()>& eachFrame = {}) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    engine::Time::Advance();
    engine::Http::Update();
    engine::TaskScheduler::Tick();
    if (eachFrame) eachFrame();
    engine::Http::WaitForActivity(2);
    if (engine::Http::ActiveCount() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Sends `request` and pumps frames until it is done.
inline const engine::HttpResponse& RunToEnd(engine::HttpRequest& request, double seconds = 10.0) {
  request.Start();
  PumpUntil([&] { return request.IsDone(); }, seconds);
  return request.Response();
}

// A fresh folder under the system's temporary folder, removed at the end.
class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() / ("spl-net-" + std::to_string(rd()) + std::to_string(::getpid()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A self-signed certificate for 127.0.0.1 and localhost (P-256 key, made by
// the openssl tool). False when openssl failed.
inline bool MakeCertificate(const TempDir& dir, std::string& certFile, std::string& keyFile) {
  certFile = dir.File("cert.pem");
  keyFile = dir.File("key.pem");
  const std::string command =
      "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1"
      " -subj /CN=localhost -addext subjectAltName=IP:127.0.0.1,DNS:localhost"
      " -keyout '" + keyFile + "' -out '" + certFile + "' >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// A port on 127.0.0.1 that refuses connections: bound, never listening,
// and kept so while this object lives (no other process can take it).
class ClosedPort {
 public:
  ClosedPort() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
      socklen_t len = sizeof addr;
      ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
      port_ = ntohs(addr.sin_port);
    }
  }
  ~ClosedPort() {
    if (fd_ >= 0) ::close(fd_);
  }
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// Process-wide test set-up: a peer that closes must not kill the test with
// SIGPIPE, and no proxy from the environment may take loopback traffic.
inline void PrepareProcess() {
  std::signal(SIGPIPE, SIG_IGN);
  ::setenv("NO_PROXY", "127.0.0.1,localhost", 1);
  ::setenv("no_proxy", "127.0.0.1,localhost", 1);
  engine::Time::SetVirtualStep(1.0 / 60.0);
}

// A body of `n` bytes with a pattern that shows misplaced or lost chunks.
inline std::string Pattern(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + (i * 7 + i / 4096) % 26);
  return s;
}

}  // namespace nettest
