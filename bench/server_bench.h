// server_bench.h — the reference server in-process for the server benchmarks.
//
//   BenchServer server([](ServerConfig& c) { c.threads = 80; });
//   auto [email, password] = server.Account(7);
//   std::string turn = server.TrackingTarget(7);   // a NextTurn call of a fresh session
//   Percentile(sorted, 0.99)
//
// The server runs on a free 127.0.0.1 port with its real SQLite store in a
// temporary folder (removed afterwards), Argon2id at its minimum limits unless
// the change says otherwise, and no access log.
#pragma once
#include <httplib.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "server/game_server.h"

namespace spl::bench {

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "spl-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

struct BenchServer {
  TempFolder folder;
  std::unique_ptr<server::GameServer> server;

  explicit BenchServer(const std::function<void(server::ServerConfig&)>& change = {}) {
    server::ServerConfig config;
    config.dataDir = folder.Path() / "data";
    config.fastHash = true;
    config.accessLog = false;
    if (change) change(config);
    server = std::make_unique<server::GameServer>(config);
    std::string error;
    if (!server->Start(&error)) {
      std::fprintf(stderr, "server benchmark: %s\n", error.c_str());
      std::exit(1);
    }
  }

  int Port() const { return server->Port(); }

  // Creates an account; returns its (escaped) address and its password.
  std::pair<std::string, std::string> Account(int n) {
    httplib::Client client("127.0.0.1", Port());
    std::string email = "spieler" + std::to_string(n) + "%40example.de";
    auto created = client.Get("/api/CreateAccount.php?email=" + email + "&randomPassword=1");
    if (!created) return {};
    auto reply = nlohmann::json::parse(created->body);
    std::string password = reply["login"]["createdPassword"];
    return {email, password};
  }

  // An account, a session and a running game: the NextTurn call without its
  // "challenge_id".
  std::string TrackingTarget(int n) {
    auto [email, password] = Account(n);
    httplib::Client client("127.0.0.1", Port());
    auto login = client.Get("/api/Login.php?email=" + email + "&password=" + password);
    std::string sid = nlohmann::json::parse(login->body)["sid"];
    client.Get("/api/NewGame.php?sid=" + sid +
               "&variant=0&appversion=0.1.0&players=2&player1_name=Anna&player1_color=0"
               "&player2_name=Ben&player2_color=1");
    return "/api/NextTurn.php?sid=" + sid + "&game=Quiz0.db&successful=1&joker=0";
  }
};

// The value at fraction `p` of sorted values (0 when there are none).
inline double Percentile(const std::vector<double>& sorted, double p) {
  if (sorted.empty()) return 0.0;
  return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(p * sorted.size()))];
}

}  // namespace spl::bench
