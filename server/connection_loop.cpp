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
    if (error != nullptr) *error = "cannot bind " + host + (port == 0 ? "" : ":" + std::to_string(port));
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
  pool_ = std::make_unique<httplib::ThreadPool>(static_cast<std::size_t>(threads_));
  SetListening(true);
  thread_ = std::thread([this] { Run(); });
}

void ConnectionLoop::Stop() {
  if (!thread_.joinable()) return;
  stopping_ = true;
  std::uint64_t one = 1;
  if (write(wakeFd_, &one, sizeof one) < 0) {
    // The loop also looks at the flag on its regular wake-up.
  }
  thread_.join();
  pool_->shutdown();
}

void ConnectionLoop::SetListening(bool on) {
  if (on == listening_ || listenFd_ < 0) return;
  epoll_event event{};
  event.events = EPOLLIN;
  event.data.ptr = &kListenTag;
  if (epoll_ctl(epollFd_, on ? EPOLL_CTL_ADD : EPOLL_CTL_DEL, listenFd_, &event) == 0) {
    listening_ = on;
  }
}

void ConnectionLoop::Run() {
  constexpr int kMaxEvents = 256;
  epoll_event events[kMaxEvents];
  auto nextSweep = SteadyClock::now() + kSweepEvery;
  bool draining = false;
  std::vector<Connection*> back;
  for (;;) {
    int ready = epoll_wait(epollFd_, events, kMaxEvents,
                           static_cast<int>(std::chrono::milliseconds(kSweepEvery).count()));
    for (int i = 0; i < ready; ++i) {
      void* tag = events[i].data.ptr;
      if (tag == &kListenTag) {
        AcceptAll();
      } else if (tag == &kWakeTag) {
        std::uint64_t count = 0;
        if (read(wakeFd_, &count, sizeof count) < 0) {
          // Already reset by an earlier read: nothing to do.
        }
      } else {
        OnEvent(static_cast<Connection*>(tag));
      }
    }
    {
      std::lock_guard lock(returnedMutex_);
      back.swap(returned_);
    }
    for (Connection* c : back) OnReturned(c);
    back.clear();

    if (stopping_ && !draining) {
      draining = true;
      SetListening(false);
      close(listenFd_);
      listenFd_ = -1;
      std::vector<Connection*> waiting;
      for (auto& [raw, owned] : connections_) {
        if (raw->state != Connection::State::Serving) waiting.push_back(raw);
      }
      for (Connection* c : waiting) Close(c);
    }
    if (draining && serving_ == 0) break;
    auto now = SteadyClock::now();
    if (now >= nextSweep) {
      Sweep(now);
      nextSweep = now + kSweepEvery;
    }
  }
  std::vector<Connection*> rest;
  for (auto& [raw, owned] : connections_) rest.push_back(raw);
  for (Connection* c : rest) Close(c);
}

void ConnectionLoop::AcceptAll() {
  for (;;) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    int fd = accept4(listenFd_, reinterpret_cast<sockaddr*>(&address), &length,
                     SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      // Out of descriptors or memory: stop accepting until a connection
      // closes (or the next sweep), instead of spinning on the listener.
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
        SetListening(false);
      }
      return;
    }
    auto c = std::make_unique<Connection>();
    c->fd = fd;
    c->addressKey = AddressKey(address);
    auto counted = perAddress_.find(c->addressKey);
    int fromAddress = counted == perAddress_.end() ? 0 : counted->second;
    if (static_cast<int>(connections_.size()) >= limits_.maxConnections ||
        fromAddress >= limits_.maxPerAddress) {
      continue;  // refused: the connection closes with `c`
    }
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
    ++perAddress_[c->addressKey];
    Connection* raw = c.get();
    connections_.emplace(raw, std::move(c));
    epoll_event event{};
    event.events = EPOLLIN | EPOLLONESHOT;
    event.data.ptr = raw;
    if (epoll_ctl(epollFd_, EPOLL_CTL_ADD, fd, &event) != 0) Close(raw);
  }
}

void ConnectionLoop::OnEvent(Connection* c) {
  if (c->state == Connection::State::Lingering) {
    ReadResult r = DrainInput(*c);
    if (r == ReadResult::Again && c->lingerBytes < kMaxLingerBytes) {
      Arm(c, false);
    } else {
      Close(c);
    }
    return;
  }
  if (c->state != Connection::State::Reading) return;
  if (c->ssl != nullptr && !c->handshakeDone) {
    ReadResult r = ContinueHandshake(*c);
    if (r == ReadResult::Failed) return Close(c);
    if (!c->handshakeDone) return Arm(c, r == ReadResult::WantWrite);
  }
  ReadResult r = ReadAvailable(*c, limits_.framing.maxHeadBytes + limits_.framing.maxBodyBytes);
  if (r == ReadResult::Failed) return Close(c);
  if (r == ReadResult::Closed) c->peerClosed = true;
  if (!c->requestStarted && !c->buffer.empty()) {
    c->requestStarted = true;
    c->deadline = SteadyClock::now() + limits_.headerTimeout;
  }
  Process(c, r == ReadResult::WantWrite);
}

void ConnectionLoop::Process(Connection* c, bool wantWrite) {
  Framing framing = FrameRequest(c->buffer, limits_.framing);
  if (framing.kind != Framing::Kind::Incomplete) return Dispatch(c, framing);
  if (c->peerClosed) return Close(c);
  if (framing.expectContinue && !c->continueSent) {
    // The client waits for this before it sends the body we wait for.
    c->continueSent = true;
    WriteNow(*c, kContinue);
  }
  Arm(c, wantWrite);
}

void ConnectionLoop::Dispatch(Connection* c, const Framing& framing) {
  c->framed = framing.length;
  c->closeAfter = framing.kind == Framing::Kind::Refuse;
  c->state = Connection::State::Serving;
  ++serving_;
  pool_->enqueue([this, c] { Work(c); });
}

void ConnectionLoop::Work(Connection* c) {
  // This thread owns the connection until it is handed back below.
  RequestStream stream(*c, limits_.writeTimeout);
  bool closeConnection =
      c->closeAfter || stopping_ || c->served + 1 >= limits_.keepAliveMaxCount;
  bool clientClosed = false;
  bool ok = serve_(stream, closeConnection, clientClosed);
  ++c->served;
  // A request the HTTP layer did not read to its end (a refused body) was
  // answered with "Connection: close".
  c->keepAlive = ok && !closeConnection && !clientClosed && stream.ConsumedAll() &&
                 !stream.WriteFailed();
  c->buffer.erase(0, c->framed);
  c->framed = 0;
  bool wake = false;
  {
    std::lock_guard lock(returnedMutex_);
    wake = returned_.empty();
    returned_.push_back(c);
  }
  std::uint64_t one = 1;
  if (wake && write(wakeFd_, &one, sizeof one) < 0) {
    // The loop's regular wake-up collects it.
  }
}

void ConnectionLoop::OnReturned(Connection* c) {
  --serving_;
  if (stopping_) return Close(c);
  if (!c->keepAlive) return Linger(c);
  c->state = Connection::State::Reading;
  c->continueSent = false;
  c->requestStarted = !c->buffer.empty();
  c->deadline =
      SteadyClock::now() + (c->requestStarted ? limits_.headerTimeout : limits_.idleTimeout);
  if (HasPendingInput(*c)) {
    ReadResult r = ReadAvailable(*c, limits_.framing.maxHeadBytes + limits_.framing.maxBodyBytes);
    if (r == ReadResult::Failed) return Close(c);
    if (r == ReadResult::Closed) c->peerClosed = true;
  }
  // A pipelined request may already be here.
  if (c->buffer.empty() && !c->peerClosed) return Arm(c, false);
  Process(c, false);
}

void ConnectionLoop::Linger(Connection* c) {
  if (c->peerClosed) return Close(c);
  ShutdownSending(*c);
  c->state = Connection::State::Lingering;
  c->lingerBytes = 0;
  c->deadline = SteadyClock::now() + kLingerTime;
  Arm(c, false);
}

void ConnectionLoop::Close(Connection* c) {
  epoll_ctl(epollFd_, EPOLL_CTL_DEL, c->fd, nullptr);
  auto counted = perAddress_.find(c->addressKey);
  if (counted != perAddress_.end() && --counted->second <= 0) perAddress_.erase(counted);
  connections_.erase(c);  // frees the session and closes the socket
  if (!stopping_) SetListening(true);
}

void ConnectionLoop::Sweep(SteadyClock::time_point now) {
  std::vector<Connection*> expired;
  for (auto& [raw, owned] : connections_) {
    if (raw->state != Connection::State::Serving && now >= raw->deadline) expired.push_back(raw);
  }
  for (Connection* c : expired) Close(c);
  if (!stopping_) SetListening(true);
}

void ConnectionLoop::Arm(Connection* c, bool forWriting) {
  epoll_event event{};
  event.events = (forWriting ? EPOLLOUT : EPOLLIN) | EPOLLONESHOT;
  event.data.ptr = c;
  if (epoll_ctl(epollFd_, EPOLL_CTL_MOD, c->fd, &event) != 0) Close(c);
}

}  // namespace spl::server
