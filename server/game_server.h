// game_server.h — the reference game server: the request layer's calls,
// the pages of mailed links and the content-server folder, over HTTP(S).
//
//   GameServer server(config);
//   std::string error;
//   if (!server.Start(&error)) { ... }
//   ... server.BaseUrl() ...   // "http://127.0.0.1:41234"
//   server.Stop();
//
// Addresses:
//   GET /api.json                the descriptor {"api_supported", "api_url"}
//   GET /api/<Call>.php?...      the 16 calls (api.h, server/README.md)
//   GET|HEAD /content/<path>     files of the content folder (content_folder.h)
//   GET /account/confirm, /account/confirm-email, GET|POST /account/reset
//                                the pages behind the mailed links
// Anything else is 404; a body over 64 KiB is 413; a request line over
// 8 KiB is 414 (the HTTP library's limit).
//
// Connections: one loop thread waits on all of them and reads each request
// whole before one of `threads` serving threads answers it, so idle and slow
// clients hold no serving thread (connection_loop.h). A request must arrive
// within `headerTimeout`, a kept-alive connection may idle `idleTimeout`
// between requests, and the caps refuse connections over `maxConnections` in
// all or `maxConnectionsPerAddress` from one client address.
//
// Logging: one access line per request (secrets masked, access_log.h) and
// error lines go to `ServerConfig::log`, one call per line, serialized.
#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace spl::server {

class Store;

struct ServerConfig {
  std::string bind = "127.0.0.1";
  int port = 0;                       // 0: a free port, see Port()
  std::filesystem::path dataDir;      // the outbox, and the store file of the SQLite store
  std::string store;                  // empty: SQLite in dataDir; "postgresql://...": PostgreSQL
  int storeConnections = 16;          // PostgreSQL connections of this process at most
  std::filesystem::path contentDir;   // empty: no /content
  bool apiSupported = true;
  std::int64_t sessionTtl = 86400;
  std::string publicUrl;              // base of "api_url" and mailed links; empty: see BaseUrl()
  std::string certFile, keyFile;      // both set: HTTPS
  bool fastHash = false;              // Argon2id at its minimum limits (tests, benchmarks)
  int threads = 64;                   // serving threads: requests answered at once
  std::chrono::milliseconds headerTimeout{10000};  // a request, from its first byte
  std::chrono::milliseconds idleTimeout{5000};     // kept alive between requests
  int maxConnections = 4096;          // open at once
  int maxConnectionsPerAddress = 64;  // from one IPv4 address or IPv6 /64
  std::size_t minPasswordLength = 8;
  std::string testGroup;              // share-screen group of new accounts; empty: random
  bool accessLog = true;
  std::function<std::int64_t()> clock;          // Unix seconds; empty: the system clock
  std::function<void(std::string_view)> log;    // empty: stderr
};

class GameServer {
 public:
  explicit GameServer(ServerConfig config);
  ~GameServer();  // stops
  GameServer(const GameServer&) = delete;
  GameServer& operator=(const GameServer&) = delete;

  // Opens the store, binds and starts serving on threads of its own. False
  // (with `*error`) when the store, the content folder, the certificate or
  // the address cannot be used.
  bool Start(std::string* error);
  // Stops accepting, drops connections that wait, finishes the requests in
  // flight and joins the threads.
  void Stop();

  int Port() const { return port_; }
  // "http[s]://<bind>:<port>" ("127.0.0.1" for a wildcard bind, brackets for IPv6).
  std::string BaseUrl() const;
  // The store, for tests that check what a call left behind.
  Store& GetStore();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int port_ = 0;
};

}  // namespace spl::server
