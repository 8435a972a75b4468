/*
 * Moves bytes between a non-blocking client socket, plain or TLS, and the connection's buffer, and
 * turns socket and TLS outcomes into the few results the connection loop acts on. The loop
 * finishes any handshake first, then fills the buffer until a request is framed, and serves it
 * through a RequestStream that reads from the buffer but writes straight to the socket. To end a
 * connection gently it shuts down the sending side and then drains the input. Only RequestStream
 * waits, in poll; the free functions return as soon as the socket has no more to give or take.
 */
#include "server/connection.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace spl::server {

namespace {

constexpr std::size_t kReadChunk = 16 * 1024;

// Must directly follow the failed call on the same thread: SSL_get_error also looks at the
// thread's OpenSSL error queue, which is why callers clear that queue before each TLS call. Closed
// means the client sent close_notify; a connection that merely breaks off ends up as Failed.
ReadResult FromTlsError(SSL* ssl, int result) {
  switch (SSL_get_error(ssl, result)) {
    case SSL_ERROR_WANT_READ: return ReadResult::Again;
    case SSL_ERROR_WANT_WRITE: return ReadResult::WantWrite;
    case SSL_ERROR_ZERO_RETURN: return ReadResult::Closed;
    default: return ReadResult::Failed;
  }
}

}  // namespace

Connection::~Connection() {
  if (ssl != nullptr) SSL_free(ssl);
  if (fd >= 0) close(fd);
}

ReadResult ReadAvailable(Connection& c, std::size_t maxBuffered) {
  char chunk[kReadChunk];
  while (c.buffer.size() < maxBuffered) {
    // Keeps the buffer from passing the cap: with 20,000 bytes held and a cap of 30,000, at most
    // 10,000 are asked for. What is left stays in the socket.
    std::size_t want = std::min(sizeof chunk, maxBuffered - c.buffer.size());
    if (c.ssl != nullptr) {
      ERR_clear_error();
      int got = SSL_read(c.ssl, chunk, static_cast<int>(want));
      if (got <= 0) return FromTlsError(c.ssl, got);
      c.buffer.append(chunk, static_cast<std::size_t>(got));
      // A short TLS read proves nothing, since SSL_read returns at most one record, so the loop
      // goes on until OpenSSL asks to wait.
      continue;
    }
    ssize_t got = recv(c.fd, chunk, want, 0);
    if (got > 0) {
      c.buffer.append(chunk, static_cast<std::size_t>(got));
      // A short read took all there was; should more have come since, the
      // poll set reports it again.
      if (static_cast<std::size_t>(got) < want) return ReadResult::Again;
    } else if (got == 0) {
      return ReadResult::Closed;
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      return ReadResult::Again;
    } else if (errno != EINTR) {
      return ReadResult::Failed;
    }
  }
  return ReadResult::Again;
}

ReadResult ContinueHandshake(Connection& c) {
  ERR_clear_error();
  int result = SSL_do_handshake(c.ssl);
  if (result == 1) {
    c.handshakeDone = true;
    return ReadResult::Again;
  }
  ReadResult r = FromTlsError(c.ssl, result);
  // The loop gives up on a handshake only on Failed and would arm the connection again on Closed,
  // so a close at this stage is reported as a failure.
  return r == ReadResult::Closed ? ReadResult::Failed : r;
}

bool HasPendingInput(const Connection& c) { return c.ssl != nullptr && SSL_pending(c.ssl) > 0; }

bool WriteNow(Connection& c, std::string_view data) {
  if (c.ssl != nullptr) {
    ERR_clear_error();
    return SSL_write(c.ssl, data.data(), static_cast<int>(data.size())) > 0;
  }
  return send(c.fd, data.data(), data.size(), MSG_NOSIGNAL | MSG_DONTWAIT) >= 0;
}

ReadResult DrainInput(Connection& c) {
  // Raw bytes: after our close_notify nothing the client sends is read.
  char chunk[kReadChunk];
  for (;;) {
    ssize_t got = recv(c.fd, chunk, sizeof chunk, 0);
    if (got > 0) {
      // Adds up over all calls while lingering; the loop compares the sum with its limit after
      // each drain.
      c.lingerBytes += static_cast<std::size_t>(got);
      continue;
    }
    if (got == 0) return ReadResult::Closed;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return ReadResult::Again;
    if (errno != EINTR) return ReadResult::Failed;
  }
}

void ShutdownSending(Connection& c) {
  // OpenSSL treats a shutdown during an unfinished handshake as an error, so close_notify is sent
  // only after it. SHUT_WR then leaves the receiving side open for DrainInput.
  if (c.ssl != nullptr && c.handshakeDone) {
    ERR_clear_error();
    SSL_shutdown(c.ssl);
  }
  shutdown(c.fd, SHUT_WR);
}

bool RequestStream::WaitFor(short events) const {
  pollfd p{c_.fd, events, 0};
  for (;;) {
    int ready = poll(&p, 1, static_cast<int>(writeTimeout_.count()));
    if (ready > 0) return (p.revents & (POLLERR | POLLNVAL)) == 0;
    if (ready == 0 || errno != EINTR) return false;
  }
}

bool RequestStream::is_writable() const { return !writeFailed_ && WaitFor(POLLOUT); }

ssize_t RequestStream::read(char* ptr, size_t size) {
  // The end of the framed request is the end of input: the HTTP layer never
  // waits for a client.
  std::size_t n = std::min(size, c_.framed - position_);
  c_.buffer.copy(ptr, n, position_);
  position_ += n;
  return static_cast<ssize_t>(n);
}

// May take fewer bytes than offered and returns how many. After a wait it repeats the call with
// the same pointer and length, as OpenSSL requires of a retried SSL_write.
ssize_t RequestStream::write(const char* ptr, size_t size) {
  if (writeFailed_) return -1;
  if (size == 0) return 0;
  for (;;) {
    short waitFor = POLLOUT;
    if (c_.ssl != nullptr) {
      ERR_clear_error();
      int sent = SSL_write(c_.ssl, ptr, static_cast<int>(std::min<size_t>(size, 1 << 30)));
      if (sent > 0) return sent;
      int error = SSL_get_error(c_.ssl, sent);
      // TLS may need input from the client before it can send, so waiting for POLLOUT here could
      // spin on a socket that is already writable.
      if (error == SSL_ERROR_WANT_READ) {
        waitFor = POLLIN;
      } else if (error != SSL_ERROR_WANT_WRITE) {
        break;
      }
    } else {
      ssize_t sent = send(c_.fd, ptr, size, MSG_NOSIGNAL);
      if (sent >= 0) return sent;
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) break;
    }
    if (!WaitFor(waitFor)) break;
  }
  // A failure or time-out is final: later writes fail at once, and the loop does not keep the
  // connection alive.
  writeFailed_ = true;
  return -1;
}

void RequestStream::get_remote_ip_and_port(std::string& ip, int& port) const {
  ip = c_.remoteIp;
  port = c_.remotePort;
}

void RequestStream::get_local_ip_and_port(std::string& ip, int& port) const {
  ip = c_.localIp;
  port = c_.localPort;
}

}  // namespace spl::server
