// connection_loop.h — accepts connections and answers their requests so that
// idle and slow clients hold no serving thread.
//
//   ConnectionLoop loop(limits, threads, tls, serve);
//   if (!loop.Bind("127.0.0.1", 0, &error)) ...
//   loop.Start();  ... loop.Port() ...  loop.Stop();
//
// Every open connection waits in one poll set (epoll), not on a thread. Each
// of the `threads` serving threads takes one ready connection at a time,
// reads what has arrived and puts the connection back to wait unless a whole
// request is there (request_framing.h); only then does it call `serve`, with
// a stream that holds exactly that request, and write the answer. After the
// answer the connection waits in the set for its next request (keep-alive)
// or is closed. A sweep thread drops connections past their time.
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
#include <condition_variable>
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
  void ServingThread();
  void SweepThread();
  void AcceptAll();
  void OnEvent(Connection* c);
  void Answer(Connection* c, bool wantWrite);
  bool ServeOne(Connection* c, const Framing& framing);
  void Linger(Connection* c);
  void Arm(Connection* c, bool forWriting);
  void ArmListener();
  void Close(Connection* c);
  void SignalStopped();
  std::size_t MaxBuffered() const;

  ConnectionLimits limits_;
  int threads_;
  const TlsContext* tls_;
  Serve serve_;

  int listenFd_ = -1;
  int epollFd_ = -1;
  int wakeFd_ = -1;  // readable once stopped and every connection is closed
  int port_ = 0;
  std::vector<std::thread> serving_;
  std::thread sweep_;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> listenerPaused_{false};
  std::mutex sweepMutex_;
  std::condition_variable sweepWake_;

  // Lock order: `tableMutex_` before any `Connection::mutex`.
  std::mutex tableMutex_;
  std::unordered_map<Connection*, std::unique_ptr<Connection>> connections_;
  std::unordered_map<std::string, int> perAddress_;
};

}  // namespace spl::server
