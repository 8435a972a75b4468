// Connections that misbehave: idle and slow clients, pipelined and split
// requests, and the time-outs and caps that keep them from starving others.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "server/server_fixture.h"

namespace spl::server::testing {
namespace {

using namespace std::chrono_literals;

// A raw TCP client on loopback that sends exactly what a test gives it.
class RawClient {
 public:
  // Connects to 127.0.0.1:`port` from the loopback address `source`.
  explicit RawClient(int port, const char* source = "127.0.0.1") {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    inet_pton(AF_INET, source, &from.sin_addr);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    connected_ = fd_ >= 0 && bind(fd_, reinterpret_cast<sockaddr*>(&from), sizeof from) == 0 &&
                 connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
  }
  ~RawClient() {
    if (fd_ >= 0) close(fd_);
  }
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  bool Connected() const { return connected_; }

  // False once the server has closed (reset) the connection.
  bool Send(std::string_view data) {
    while (!data.empty()) {
      ssize_t sent = send(fd_, data.data(), data.size(), MSG_NOSIGNAL);
      if (sent <= 0) return false;
      data.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
  }

  // The next whole answer (head and Content-Length body; interim 1xx
  // answers skipped), or "" when the server closes or `limit` passes first.
  std::string ReadReply(std::chrono::milliseconds limit = 5s) {
    auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
      std::size_t headEnd = pending_.find("\r\n\r\n");
      if (headEnd != std::string::npos) {
        headEnd += 4;
        if (pending_.compare(0, 10, "HTTP/1.1 1") == 0) {
          pending_.erase(0, headEnd);
          continue;
        }
        std::size_t length = 0;
        std::size_t at = pending_.find("Content-Length: ");
        if (at != std::string::npos && at < headEnd) length = std::stoul(pending_.substr(at + 16));
        if (pending_.size() >= headEnd + length) {
          std::string reply = pending_.substr(0, headEnd + length);
          pending_.erase(0, headEnd + length);
          return reply;
        }
      }
      if (!Receive(end)) return "";
    }
  }

  // True when the server closes the connection before `limit` passes.
  bool ClosedByServer(std::chrono::milliseconds limit = 5s) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (Receive(end)) {
    }
    return closed_;
  }

  // Bytes received and not yet taken by ReadReply.
  const std::string& Unread() const { return pending_; }

  // Sends `data` one byte at a time with a pause between, until the server
  // closes the connection; true when it did so before all was sent.
  bool ClosedWhileTrickling(std::string_view data, std::chrono::milliseconds pause) {
    for (char byte : data) {
      if (!Send(std::string_view(&byte, 1))) return true;
      auto end = std::chrono::steady_clock::now() + pause;
      while (Receive(end)) pending_.clear();
      if (closed_) return true;
    }
    return false;
  }

 private:
  // Waits for bytes until `end`; false on timeout or when the server closed.
  bool Receive(std::chrono::steady_clock::time_point end) {
    if (closed_) return false;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    pollfd p{fd_, POLLIN, 0};
    if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
    char chunk[16384];
    ssize_t got = recv(fd_, chunk, sizeof chunk, 0);
    if (got <= 0) {
      closed_ = true;
      return false;
    }
    pending_.append(chunk, static_cast<std::size_t>(got));
    return true;
  }

  int fd_ = -1;
  bool connected_ = false;
  bool closed_ = false;
  std::string pending_;
};

int StatusOf(const std::string& reply) {
  if (reply.compare(0, 9, "HTTP/1.1 ") != 0 || reply.size() < 12) return 0;
  return std::stoi(reply.substr(9, 3));
}

std::string Descriptor(const std::string& host) {
  return "GET /api.json HTTP/1.1\r\nHost: " + host + "\r\n\r\n";
}

// One chunk of a chunked body.
std::string Chunk(const std::string& data) {
  char size[16];
  std::snprintf(size, sizeof size, "%zx\r\n", data.size());
  return size + data + "\r\n";
}

class ConnectionLimits : public ServerTest {
 protected:
  int Port() const { return server_->Port(); }

  // A reset token as the mailed link carries it.
  std::string ResetToken() {
    CreateAccount("vergessen@example.de");
    Get("/api/PasswordForgotten.php", {{"email", "vergessen@example.de"}});
    std::string link = LinkIn(Mails().back(), "/account/reset?token=");
    return link.substr(link.find('=') + 1);
  }
};

TEST_F(ConnectionLimits, IdleAndSlowClientsDoNotStarveAFreshClient) {
  Restart([](ServerConfig& c) { c.threads = ServerConfig{}.threads; });
  // From five other addresses, each under the per-address cap.
  const char* sources[] = {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5", "127.0.0.6"};
  std::vector<std::unique_ptr<RawClient>> holders;
  for (int i = 0; i < 100; ++i) {
    holders.push_back(std::make_unique<RawClient>(Port(), sources[i % 5]));
  }
  for (int i = 0; i < 30; ++i) {
    holders.push_back(std::make_unique<RawClient>(Port(), sources[i % 5]));
    holders.back()->Send("GET /api.json HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ");
  }
  for (auto& holder : holders) ASSERT_TRUE(holder->Connected());

  RawClient fresh(Port());
  for (int i = 0; i < 3; ++i) {  // one kept-alive connection
    ASSERT_TRUE(fresh.Send(Descriptor("127.0.0.1")));
    EXPECT_EQ(StatusOf(fresh.ReadReply()), 200) << "request " << i;
  }
  EXPECT_EQ(Get("/api/FinishGame.php").json["error_code"], -1);
}

TEST_F(ConnectionLimits, RequestsSplitOrPipelinedAreEachAnsweredInOrder) {
  std::string token = ResetToken();
  // The token comes last, so a body cut short reads as "no token" (404); the
  // whole body is a too-short password (400).
  std::string form = "password=kurz&password_repeat=kurz&token=" + token;
  std::string chunked = Chunk(form.substr(0, 10)) + Chunk(form.substr(10)) + "0\r\n\r\n";
  std::string post = "POST /account/reset HTTP/1.1\r\nHost: a\r\n"
                     "Content-Type: application/x-www-form-urlencoded\r\n";
  struct Case {
    const char* name;
    std::vector<std::string> pieces;  // sent one after another with a pause
    std::vector<int> statuses;        // the answers, in order
    std::vector<std::string> bodies;  // a text each answer holds ("" any)
  };
  const Case cases[] = {
      {"head in pieces",
       {"GET /api.js", "on HTTP/1.1\r\nHo", "st: a\r\n", "\r\n"},
       {200},
       {"http://a/api"}},
      {"two requests in one piece",
       {Descriptor("a") + Descriptor("b")},
       {200, 200},
       {"http://a/api", "http://b/api"}},
      {"request and half the next",
       {Descriptor("a") + "GET /api.json HTTP/1.1\r\nHo", "st: b\r\n\r\n"},
       {200, 200},
       {"http://a/api", "http://b/api"}},
      {"form body in pieces",
       {post + "Content-Length: " + std::to_string(form.size()) + "\r\n\r\n" +
            form.substr(0, 10),
        form.substr(10)},
       {400},
       {"zu kurz"}},
      {"chunked form body in pieces",
       {post + "Transfer-Encoding: chunked\r\n\r\n" + chunked.substr(0, 7), chunked.substr(7)},
       {400},
       {"zu kurz"}},
  };
  for (const Case& c : cases) {
    RawClient client(Port());
    for (const std::string& piece : c.pieces) {
      ASSERT_TRUE(client.Send(piece)) << c.name;
      std::this_thread::sleep_for(30ms);
    }
    for (std::size_t i = 0; i < c.statuses.size(); ++i) {
      std::string reply = client.ReadReply();
      EXPECT_EQ(StatusOf(reply), c.statuses[i]) << c.name << ", answer " << i;
      EXPECT_NE(reply.find(c.bodies[i]), std::string::npos) << c.name << ", answer " << i;
    }
    // Still open for the next request.
    ASSERT_TRUE(client.Send(Descriptor("c"))) << c.name;
    EXPECT_EQ(StatusOf(client.ReadReply()), 200) << c.name;
  }
}

TEST_F(ConnectionLimits, RequestsThatCannotBeFramedAreAnsweredAndTheConnectionCloses) {
  std::string manyHeaders;
  for (int i = 0; i < 40; ++i) {
    manyHeaders += "X-Fill-" + std::to_string(i) + ": " + std::string(1000, 'f') + "\r\n";
  }
  std::string post = "POST /account/reset HTTP/1.1\r\nHost: a\r\n"
                     "Content-Type: application/x-www-form-urlencoded\r\n";
  struct Case {
    const char* name;
    std::string sent;
    int status;
  };
  const Case cases[] = {
      {"headers over 32 KiB", "GET /api.json HTTP/1.1\r\n" + manyHeaders + "\r\n", 400},
      {"a form body over 64 KiB, sent whole",
       post + "Content-Length: 70000\r\n\r\n" + std::string(70000, 'x'), 413},
      {"a body on a GET", "GET /api.json HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello", 413},
      {"two lengths", post + "Content-Length: 5\r\nContent-Length: 6\r\n\r\nhello!", 400},
  };
  for (const Case& c : cases) {
    RawClient client(Port());
    ASSERT_TRUE(client.Send(c.sent)) << c.name;
    // The answer arrives even though the server did not read all that was sent.
    EXPECT_EQ(StatusOf(client.ReadReply()), c.status) << c.name;
    EXPECT_TRUE(client.ClosedByServer()) << c.name;
  }
}

TEST_F(ConnectionLimits, ClientsThatStallAreDroppedWithoutAnAnswer) {
  Restart([](ServerConfig& c) {
    c.headerTimeout = 500ms;
    c.idleTimeout = 500ms;
  });
  struct Case {
    const char* name;
    std::string sent;
    bool answered;  // a whole request: its answer comes, then the idle time-out
  };
  const Case cases[] = {
      {"sends nothing", "", false},
      {"half a request line", "GET /api.js", false},
      {"headers without their end", "GET /api.json HTTP/1.1\r\nHost: a\r\n", false},
      {"a form body short of its length",
       "POST /account/reset HTTP/1.1\r\nHost: a\r\nContent-Length: 100\r\n"
       "Content-Type: application/x-www-form-urlencoded\r\n\r\ntoken=abc",
       false},
      {"idle after an answer", Descriptor("a"), true},
  };
  std::vector<std::unique_ptr<RawClient>> clients;
  for (const Case& c : cases) {
    clients.push_back(std::make_unique<RawClient>(Port()));
    ASSERT_TRUE(clients.back()->Send(c.sent)) << c.name;
  }
  for (std::size_t i = 0; i < clients.size(); ++i) {
    if (cases[i].answered) {
      EXPECT_EQ(StatusOf(clients[i]->ReadReply()), 200) << cases[i].name;
    }
    EXPECT_TRUE(clients[i]->ClosedByServer()) << cases[i].name;
    EXPECT_EQ(clients[i]->Unread(), "") << cases[i].name;
  }

  // A byte at a time, each well within any per-read time-out: the request as
  // a whole is still late.
  RawClient trickling(Port());
  EXPECT_TRUE(trickling.ClosedWhileTrickling(
      "GET /api.json HTTP/1.1\r\nHost: a\r\nX-Slow: " + std::string(100, 'a') + "\r\n\r\n",
      50ms));
  EXPECT_EQ(trickling.Unread(), "");
}

TEST_F(ConnectionLimits, TheHeaderTimeOutCountsForEachRequestNotTheConnection) {
  Restart([](ServerConfig& c) {
    c.headerTimeout = 500ms;
    c.idleTimeout = 5s;
  });
  RawClient client(Port());
  for (int i = 0; i < 8; ++i) {  // about three header time-outs in all
    ASSERT_TRUE(client.Send(Descriptor("a"))) << i;
    ASSERT_EQ(StatusOf(client.ReadReply()), 200) << i;
    std::this_thread::sleep_for(200ms);
  }
}

TEST_F(ConnectionLimits, CapsRefuseConnectionsOverTheirLimit) {
  struct Case {
    const char* name;
    int perAddress, total;
    std::vector<const char*> held;  // answered once each, then kept open
    const char* probe;
    bool answered;
  };
  const Case cases[] = {
      {"one over the address cap", 3, 100, {"127.0.0.1", "127.0.0.1", "127.0.0.1"}, "127.0.0.1",
       false},
      {"another address", 3, 100, {"127.0.0.1", "127.0.0.1", "127.0.0.1"}, "127.0.0.2", true},
      {"one over the total cap", 100, 3, {"127.0.0.1", "127.0.0.2", "127.0.0.3"}, "127.0.0.4",
       false},
  };
  for (const Case& c : cases) {
    Restart([&](ServerConfig& config) {
      config.maxConnectionsPerAddress = c.perAddress;
      config.maxConnections = c.total;
    });
    std::vector<std::unique_ptr<RawClient>> held;
    for (const char* source : c.held) {
      held.push_back(std::make_unique<RawClient>(Port(), source));
      held.back()->Send(Descriptor("a"));
      ASSERT_EQ(StatusOf(held.back()->ReadReply()), 200) << c.name;
    }
    auto probe = [&] {
      RawClient client(Port(), c.probe);
      client.Send(Descriptor("a"));
      return StatusOf(client.ReadReply()) == 200;
    };
    EXPECT_EQ(probe(), c.answered) << c.name;
    if (c.answered) continue;
    // Once one of them closes, the server lets a new one in.
    held.pop_back();
    bool answered = false;
    for (int attempt = 0; attempt < 50 && !answered; ++attempt) {
      std::this_thread::sleep_for(50ms);
      answered = probe();
    }
    EXPECT_TRUE(answered) << c.name;
  }
}

}  // namespace
}  // namespace spl::server::testing
