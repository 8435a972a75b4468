// connection_loop.h — accepts connections and reads whole requests before a
// serving thread sees them, so that idle and slow clients hold no thread.
//
//   ConnectionLoop loop(limits, threads, tls, serve);
//   if (!loop.Bind("127.0.0.1", 0, &error)) ...
//   loop.Start();  ... loop.Port() ...  loop.Stop();
//
// One thread waits on every open connection at once (epoll). When the bytes
// of a whole request are there (request_framing.h) the connection goes to
// one of `threads` serving threads, which calls `serve` with a stream that
// holds exactly that request and then writes the answer. After the answer
// the connection comes back to the loop to wait for the next request
// (keep-alive), or is closed.
//
// Limits (ConnectionLimits):
//   - a new connection must deliver its first request (TLS handshake, request
//     line, headers and body) within `headerTimeout`; a kept-alive connection
//     may wait `idleTimeout` for its next request, which must then be complete
//     within `headerTimeout` of its first byte. Past that the connection is
//     dropped without an answer.
//   - at most `maxConnections` open at once and `maxPerAddress` from one
//     client address (IPv4 address, or IPv6 /64 network); a connection over
//     either cap is closed as soon as it is accepted.
//   - request framing limits as in FramingLimits; a request over them is
//     handed on as far as it came, for the HTTP layer's error answer, and the
//     connection closes after it.
//   - writing an answer waits at most `writeTimeout` each time the client
//     stops taking bytes.
//   - `keepAliveMaxCount` requests per connection; the last is answered with
//     "Connection: close".
//
// Stop() stops accepting, drops connections that wait, lets the requests in
// progress finish (answered with "Connection: close") and joins the threads.
#pragma once
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "server/connection.h"
#include "server/request_framing.h"

namespace spl::server {

class TlsContext;

struct ConnectionLimits {
  std::chrono::milliseconds headerTimeout{10000};
  std::chrono::milliseconds idleTimeout{5000};
  std::chrono::milliseconds writeTimeout{5000};
  int maxConnections = 4096;
  int maxPerAddress = 64;
  int keepAliveMaxCount = 1000;
  FramingLimits framing;
};

class ConnectionLoop {
 public:
  // Answers one request read from `stream` (false: the connection is
  // unusable); `closeConnection` asks for "Connection: close", and the
  // callee sets `connectionClosed` when the client asked for it.
  using Serve =
      std::function<bool(httplib::Stream& stream, bool closeConnection, bool& connectionClosed)>;

  // `tls` may be null (plain HTTP); it must outlive the loop.
  ConnectionLoop(ConnectionLimits limits, int threads, const TlsContext* tls, Serve serve);
  ~ConnectionLoop();  // stops
  ConnectionLoop(const ConnectionLoop&) = delete;
  ConnectionLoop& operator=(const ConnectionLoop&) = delete;

  // Listens on `host`:`port` (0: a free port). False with `*error` when the
  // address cannot be used.
  bool Bind(const std::string& host, int port, std::string* error);
  int Port() const { return port_; }
  void Start();
  void Stop();

 private:
  void Run();
  void AcceptAll();
  void OnEvent(Connection* c);
  void Process(Connection* c, bool wantWrite);
  void Dispatch(Connection* c, const Framing& framing);
  void Work(Connection* c);
  void OnReturned(Connection* c);
  void Linger(Connection* c);
  void Close(Connection* c);
  void Sweep(SteadyClock::time_point now);
  void Arm(Connection* c, bool forWriting);
  void SetListening(bool on);

  ConnectionLimits limits_;
  int threads_;
  const TlsContext* tls_;
  Serve serve_;

  int listenFd_ = -1;
  int epollFd_ = -1;
  int wakeFd_ = -1;
  int port_ = 0;
  bool listening_ = false;
  std::thread thread_;
  std::unique_ptr<httplib::ThreadPool> pool_;
  std::atomic<bool> stopping_{false};

  // Loop thread only.
  std::unordered_map<Connection*, std::unique_ptr<Connection>> connections_;
  std::unordered_map<std::string, int> perAddress_;
  int serving_ = 0;

  // Connections that serving threads hand back.
  std::mutex returnedMutex_;
  std::vector<Connection*> returned_;
};

}  // namespace spl::server
