// connection.h — one client connection of the connection loop, and the
// stream through which the HTTP layer reads its request and writes its answer.
//
// The socket is non-blocking for its whole life. Whichever serving thread
// takes a connection's event reads into `buffer` what has arrived; only when
// a whole request is there (request_framing.h) does it answer it:
// `RequestStream` hands the HTTP layer exactly the framed request (and then
// the end of input, so no thread ever waits for a client to send), and
// writes the answer, waiting at most the write time-out each time the client
// stops taking bytes.
//
// Plain TCP or TLS (`ssl` set): the same calls work for both.
#pragma once
#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>

typedef struct ssl_st SSL;

namespace spl::server {

using SteadyClock = std::chrono::steady_clock;

struct Connection {
  enum class State {
    Reading,    // waiting for (the rest of) a request
    Lingering,  // the last answer is out; input is drained until the client closes
  };

  ~Connection();  // frees the TLS session and closes the socket

  int fd = -1;
  SSL* ssl = nullptr;
  bool handshakeDone = false;
  std::string addressKey;  // what the per-address cap counts by
  std::string remoteIp, localIp;
  int remotePort = 0, localPort = 0;

  // Shared with the time-out sweep, under `mutex`: while `armed` the
  // connection waits in the poll set and no thread owns it; the sweep may
  // then set `expired` once `deadline` has passed.
  std::mutex mutex;
  bool armed = false;
  bool expired = false;
  SteadyClock::time_point deadline;

  // Owned by the thread that took the connection's event.
  State state = State::Reading;
  std::string buffer;          // received and not yet served
  bool requestStarted = false; // bytes of the next request have arrived
  bool continueSent = false;   // "100 Continue" went out for this request
  bool peerClosed = false;     // the client ended its sending side
  std::size_t lingerBytes = 0;
  std::size_t framed = 0;      // bytes of `buffer` that make the request being served
  int served = 0;              // requests answered
};

enum class ReadResult {
  Again,      // nothing more for now
  WantWrite,  // TLS needs to write before it can read on
  Closed,     // the client closed
  Failed,     // a socket or TLS error
};

// Appends what the socket has to `buffer` without waiting, until it holds
// `maxBuffered` bytes.
ReadResult ReadAvailable(Connection& connection, std::size_t maxBuffered);

// The TLS handshake, as far as it goes without waiting. Again and WantWrite
// mean "call again when the socket is readable / writable".
ReadResult ContinueHandshake(Connection& connection);

// True when TLS holds decrypted bytes that the socket no longer signals.
bool HasPendingInput(const Connection& connection);

// Writes as much of `data` as the socket takes now; false when it failed.
bool WriteNow(Connection& connection, std::string_view data);

// Reads and drops what the client still sends; Closed once it has closed.
ReadResult DrainInput(Connection& connection);

// Sends close_notify (TLS) and ends our sending side.
void ShutdownSending(Connection& connection);

class RequestStream : public httplib::Stream {
 public:
  RequestStream(Connection& connection, std::chrono::milliseconds writeTimeout)
      : c_(connection), writeTimeout_(writeTimeout) {}

  bool is_readable() const override { return position_ < c_.framed; }
  bool is_writable() const override;
  ssize_t read(char* ptr, size_t size) override;
  ssize_t write(const char* ptr, size_t size) override;
  void get_remote_ip_and_port(std::string& ip, int& port) const override;
  void get_local_ip_and_port(std::string& ip, int& port) const override;
  int socket() const override { return c_.fd; }

  // The HTTP layer read the whole framed request.
  bool ConsumedAll() const { return position_ == c_.framed; }
  bool WriteFailed() const { return writeFailed_; }

 private:
  bool WaitFor(short events) const;

  Connection& c_;
  std::chrono::milliseconds writeTimeout_;
  std::size_t position_ = 0;
  bool writeFailed_ = false;
};

}  // namespace spl::server
