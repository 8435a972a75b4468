#include "server/connection_loop.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "server/tls_context.h"

namespace spl::server {

namespace {

using namespace std::chrono_literals;

// epoll tags of the two descriptors that are not connections.
char kListenTag;
char kWakeTag;

constexpr auto kSweepEvery = 100ms;
// After the last answer, how long the client may take to close before we do.
// Closing with its bytes still unread would reset the connection and could
// destroy the answer before the client has read it.
constexpr auto kLingerTime = 2s;
constexpr std::size_t kMaxLingerBytes = 1 << 20;
constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";

// What the per-address cap counts by: the IPv4 address, or the /64 network
// of an IPv6 address (one subscriber's usual share).
std::string AddressKey(const sockaddr_storage& address) {
  if (address.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
    return "4" + std::string(reinterpret_cast<const char*>(&v4.sin_addr), 4);
  }
  if (address.ss_family == AF_INET6) {
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
    const char* bytes = reinterpret_cast<const char*>(&v6.sin6_addr);
    if (IN6_IS_ADDR_V4MAPPED(&v6.sin6_addr)) return "4" + std::string(bytes + 12, 4);
    return "6" + std::string(bytes, 8);
  }
  return "?";
}

void Describe(const sockaddr_storage& address, std::string& ip, int& port) {
  char text[INET6_ADDRSTRLEN] = "";
  if (address.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
    inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
    port = ntohs(v4.sin_port);
  } else if (address.ss_family == AF_INET6) {
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
    inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
    port = ntohs(v6.sin6_port);
  }
  ip = text;
}

// Every open connection is a descriptor: make room for the cap if the hard
// limit allows.
void RaiseDescriptorLimit(rlim_t wanted) {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= wanted) return;
  limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, limit.rlim_max);
  setrlimit(RLIMIT_NOFILE, &limit);
}

}  // namespace

ConnectionLoop::ConnectionLoop(ConnectionLimits limits, int threads, const TlsContext* tls,
                               Serve serve)
    : limits_(limits), threads_(std::max(1, threads)), tls_(tls), serve_(std::move(serve)) {}

ConnectionLoop::~ConnectionLoop() {
  Stop();
  if (listenFd_ >= 0) close(listenFd_);
  if (epollFd_ >= 0) close(epollFd_);
  if (wakeFd_ >= 0) close(wakeFd_);
}

bool ConnectionLoop::Bind(const std::string& host, int port, std::string* error) {
  auto fail = [&] {
    std::string where = port == 0 ? host : host + ":" + std::to_string(port);
    if (error != nullptr) *error = "cannot bind " + where;
    return false;
  };
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  std::string service = std::to_string(port);
  if (getaddrinfo(host.empty() ? nullptr : host.c_str(), service.c_str(), &hints, &found) != 0) {
    return fail();
  }
  for (addrinfo* a = found; a != nullptr && listenFd_ < 0; a = a->ai_next) {
    int fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    int yes = 1, no = 0;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (a->ai_family == AF_INET6) setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &no, sizeof no);
    if (bind(fd, a->ai_addr, a->ai_addrlen) == 0 && listen(fd, SOMAXCONN) == 0) {
      listenFd_ = fd;
    } else {
      close(fd);
    }
  }
  freeaddrinfo(found);
  if (listenFd_ < 0) return fail();

  sockaddr_storage bound{};
  socklen_t length = sizeof bound;
  getsockname(listenFd_, reinterpret_cast<sockaddr*>(&bound), &length);
  std::string ip;
  Describe(bound, ip, port_);
  epollFd_ = epoll_create1(EPOLL_CLOEXEC);
  wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  // Level-triggered and never read: once signalled it wakes every thread.
  epoll_event wake{};
  wake.events = EPOLLIN;
  wake.data.ptr = &kWakeTag;
  if (epollFd_ < 0 || wakeFd_ < 0 || epoll_ctl(epollFd_, EPOLL_CTL_ADD, wakeFd_, &wake) != 0) {
    if (error != nullptr) *error = "cannot wait on connections";
    return false;
  }
  RaiseDescriptorLimit(static_cast<rlim_t>(limits_.maxConnections) + 256);
  return true;
}

void ConnectionLoop::Start() {
  ArmListener();
  for (int i = 0; i < threads_; ++i) serving_.emplace_back([this] { ServingThread(); });
  sweep_ = std::thread([this] { SweepThread(); });
}

void ConnectionLoop::Stop() {
  if (serving_.empty()) return;
  stopping_ = true;
  epoll_ctl(epollFd_, EPOLL_CTL_DEL, listenFd_, nullptr);
  {
    // Waiting connections are woken to be closed; the ones being served
    // close after their answer (Arm sees the flag under the same lock).
    std::lock_guard table(tableMutex_);
    for (auto& [raw, owned] : connections_) {
      std::lock_guard lock(raw->mutex);
      if (raw->armed) {
        raw->expired = true;
        shutdown(raw->fd, SHUT_RDWR);
      }
    }
    if (connections_.empty()) SignalStopped();
  }
  {
    std::lock_guard lock(sweepMutex_);
    sweepWake_.notify_all();
  }
  for (auto& thread : serving_) thread.join();
  serving_.clear();
  sweep_.join();
}

void ConnectionLoop::SignalStopped() {
  std::uint64_t one = 1;
  if (write(wakeFd_, &one, sizeof one) < 0) {
    // Already signalled: the counter only grows.
  }
}

void ConnectionLoop::ServingThread() {
  for (;;) {
    // One event at a time: a thread that then serves a slow request holds
    // up no other connection.
    epoll_event event{};
    if (epoll_wait(epollFd_, &event, 1, -1) != 1) continue;
    void* tag = event.data.ptr;
    if (tag == &kWakeTag) return;
    if (tag == &kListenTag) {
      AcceptAll();
    } else {
      OnEvent(static_cast<Connection*>(tag));
    }
  }
}

void ConnectionLoop::SweepThread() {
  std::unique_lock wait(sweepMutex_);
  while (!stopping_) {
    sweepWake_.wait_for(wait, kSweepEvery);
    if (stopping_) break;
    auto now = SteadyClock::now();
    {
      std::lock_guard table(tableMutex_);
      for (auto& [raw, owned] : connections_) {
        std::lock_guard lock(raw->mutex);
        // Shutting the socket down makes it ready, so the thread that takes
        // its event closes it.
        if (raw->armed && !raw->expired && now >= raw->deadline) {
          raw->expired = true;
          shutdown(raw->fd, SHUT_RDWR);
        }
      }
    }
    if (listenerPaused_.exchange(false)) ArmListener();
  }
}

void ConnectionLoop::ArmListener() {
  if (stopping_) return;
  epoll_event event{};
  event.events = EPOLLIN | EPOLLONESHOT;
  event.data.ptr = &kListenTag;
  if (epoll_ctl(epollFd_, EPOLL_CTL_MOD, listenFd_, &event) != 0) {
    epoll_ctl(epollFd_, EPOLL_CTL_ADD, listenFd_, &event);
  }
}

void ConnectionLoop::AcceptAll() {
  for (;;) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    int fd = accept4(listenFd_, reinterpret_cast<sockaddr*>(&address), &length,
                     SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      // Out of descriptors or memory: accept again after the next close or
      // sweep, instead of spinning on the listener.
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
        listenerPaused_ = true;
        return;
      }
      break;
    }
    auto c = std::make_unique<Connection>();
    c->fd = fd;
    c->addressKey = AddressKey(address);
    if (tls_ != nullptr) {
      c->ssl = tls_->NewSession(fd);
      if (c->ssl == nullptr) continue;
    }
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    Describe(address, c->remoteIp, c->remotePort);
    sockaddr_storage local{};
    socklen_t localLength = sizeof local;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLength) == 0) {
      Describe(local, c->localIp, c->localPort);
    }
    // The first request counts from the opening of the connection.
    c->requestStarted = true;
    c->deadline = SteadyClock::now() + limits_.headerTimeout;
    Connection* raw = c.get();
    {
      std::lock_guard table(tableMutex_);
      auto counted = perAddress_.find(raw->addressKey);
      int fromAddress = counted == perAddress_.end() ? 0 : counted->second;
      if (stopping_ || static_cast<int>(connections_.size()) >= limits_.maxConnections ||
          fromAddress >= limits_.maxPerAddress) {
        continue;  // refused: the connection closes with `c`
      }
      ++perAddress_[raw->addressKey];
      connections_.emplace(raw, std::move(c));
    }
    epoll_event event{};
    event.events = EPOLLIN | EPOLLONESHOT;
    event.data.ptr = raw;
    bool added = false;
    {
      std::lock_guard lock(raw->mutex);  // as in Arm()
      if (!stopping_) added = epoll_ctl(epollFd_, EPOLL_CTL_ADD, fd, &event) == 0;
      raw->armed = added;
    }
    if (!added) Close(raw);
  }
  ArmListener();
}

void ConnectionLoop::OnEvent(Connection* c) {
  bool expired = false;
  {
    std::lock_guard lock(c->mutex);
    c->armed = false;
    expired = c->expired;
  }
  if (expired) return Close(c);
  if (c->state == Connection::State::Lingering) {
    ReadResult r = DrainInput(*c);
    if (r == ReadResult::Again && c->lingerBytes < kMaxLingerBytes) return Arm(c, false);
    return Close(c);
  }
  if (c->ssl != nullptr && !c->handshakeDone) {
    ReadResult r = ContinueHandshake(*c);
    if (r == ReadResult::Failed) return Close(c);
    if (!c->handshakeDone) return Arm(c, r == ReadResult::WantWrite);
  }
  ReadResult r = ReadAvailable(*c, MaxBuffered());
  if (r == ReadResult::Failed) return Close(c);
  if (r == ReadResult::Closed) c->peerClosed = true;
  if (!c->requestStarted && !c->buffer.empty()) {
    c->requestStarted = true;
    c->deadline = SteadyClock::now() + limits_.headerTimeout;
  }
  Answer(c, r == ReadResult::WantWrite);
}

void ConnectionLoop::Answer(Connection* c, bool wantWrite) {
  for (;;) {
    Framing framing = FrameRequest(c->buffer, limits_.framing);
    if (framing.kind == Framing::Kind::Incomplete) {
      if (c->peerClosed) return Close(c);
      if (framing.expectContinue && !c->continueSent) {
        // The client waits for this before it sends the body we wait for.
        c->continueSent = true;
        WriteNow(*c, kContinue);
      }
      return Arm(c, wantWrite);
    }
    bool keepAlive = ServeOne(c, framing);
    if (stopping_) return Close(c);
    if (!keepAlive) return Linger(c);
    c->continueSent = false;
    c->requestStarted = !c->buffer.empty();
    c->deadline =
        SteadyClock::now() + (c->requestStarted ? limits_.headerTimeout : limits_.idleTimeout);
    if (HasPendingInput(*c)) {
      ReadResult r = ReadAvailable(*c, MaxBuffered());
      if (r == ReadResult::Failed) return Close(c);
      if (r == ReadResult::Closed) c->peerClosed = true;
    }
    // Unless a pipelined request is already here, wait for the next one.
    if (c->buffer.empty() && !c->peerClosed) return Arm(c, false);
    wantWrite = false;
  }
}

bool ConnectionLoop::ServeOne(Connection* c, const Framing& framing) {
  c->framed = framing.length;
  RequestStream stream(*c, limits_.writeTimeout);
  bool closeConnection = framing.kind == Framing::Kind::Refuse || stopping_ ||
                         c->served + 1 >= limits_.keepAliveMaxCount;
  bool clientClosed = false;
  bool ok = serve_(stream, closeConnection, clientClosed);
  // A request the HTTP layer did not read to its end (a refused body) was
  // answered with "Connection: close".
  bool keepAlive = ok && !closeConnection && !clientClosed && stream.ConsumedAll() &&
                   !stream.WriteFailed();
  ++c->served;
  c->buffer.erase(0, c->framed);
  c->framed = 0;
  return keepAlive;
}

void ConnectionLoop::Linger(Connection* c) {
  if (c->peerClosed) return Close(c);
  ShutdownSending(*c);
  c->state = Connection::State::Lingering;
  c->lingerBytes = 0;
  c->deadline = SteadyClock::now() + kLingerTime;
  Arm(c, false);
}

void ConnectionLoop::Arm(Connection* c, bool forWriting) {
  epoll_event event{};
  event.events = (forWriting ? EPOLLOUT : EPOLLIN) | EPOLLONESHOT;
  event.data.ptr = c;
  bool armed = false;
  {
    // Under the lock that the thread taking the event locks first: it then
    // sees all this thread did to the connection. Stop() takes it too, so no
    // connection is left waiting after it.
    std::lock_guard lock(c->mutex);
    if (!stopping_) armed = epoll_ctl(epollFd_, EPOLL_CTL_MOD, c->fd, &event) == 0;
    c->armed = armed;
  }
  if (!armed) Close(c);
}

void ConnectionLoop::Close(Connection* c) {
  epoll_ctl(epollFd_, EPOLL_CTL_DEL, c->fd, nullptr);
  {
    std::lock_guard table(tableMutex_);
    auto counted = perAddress_.find(c->addressKey);
    if (counted != perAddress_.end() && --counted->second <= 0) perAddress_.erase(counted);
    connections_.erase(c);  // frees the session and closes the socket
    if (stopping_ && connections_.empty()) SignalStopped();
  }
  if (listenerPaused_.exchange(false)) ArmListener();
}

std::size_t ConnectionLoop::MaxBuffered() const {
  return limits_.framing.maxHeadBytes + limits_.framing.maxBodyBytes;
}

}  // namespace spl::server
