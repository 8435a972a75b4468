// server_fixture.h — a real game server on a free loopback port, per test.
//
// Each test gets its own data folder (store and outbox) and content folder
// under the system's temporary folder, a server with Argon2id at its minimum
// limits and a clock the test moves by hand, and helpers that send requests
// the way the app's request layer does (GET, parameters in the query string,
// values escaped), read the outbox and look into the store with SQL.
//
// The store is SQLite by default. With SPL_TEST_STORE=postgresql in the
// environment every test gets a database of its own on one PostgreSQL
// cluster per process (support/pg_cluster.h); tests are skipped, with a
// message, where PostgreSQL is not installed. The checks' SQL is written
// once: the plain SQL both databases read, with "?" or "?N" placeholders and
// SQLite's group_concat and instr (the PostgreSQL databases get those two).
#pragma once
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "server/game_server.h"

namespace spl::server::testing {

// A reply as the app sees it: status, body and (when the body is JSON) the
// parsed object; `json` is null otherwise.
struct Reply {
  int status = 0;  // 0: no answer at all
  std::string body;
  nlohmann::json json;
  std::string Header(const std::string& name) const;
  httplib::Headers headers;
};

using Params = std::vector<std::pair<std::string, std::string>>;

// The request layer's query escaping: space as "+", every byte outside
// letters, digits and "-_.~*" as "%xx" (lower-case hex).
std::string Escape(const std::string& value);

// A fresh temporary folder, removed with the object.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Restarts the server with a changed configuration (the folders stay).
  void Restart(const std::function<void(ServerConfig&)>& change);

  Reply Get(const std::string& path, const Params& params = {});
  // The target goes out byte for byte as given (no escaping by the client).
  Reply GetRaw(const std::string& target);
  Reply Head(const std::string& target);
  Reply Post(const std::string& path, const std::string& body, const std::string& contentType);

  // The login-type head of the request layer for `action` and `email`.
  Params LoginParams(const std::string& email) const;

  struct Created {
    std::string sid, password;
    std::int64_t id = 0;
  };
  // CreateAccount with a generated password; fails the test when refused.
  Created CreateAccount(const std::string& email);
  // Login; returns the reply (check "login"."error_code").
  Reply Login(const std::string& email, const std::string& password);

  // Mails in the outbox, oldest first, as whole files.
  std::vector<std::string> Mails() const;
  // The first link in a mail that contains `pathPart`, as a path with query.
  std::string LinkIn(const std::string& mail, const std::string& pathPart) const;

  // One integer (a boolean reads 0 or 1) or text from the store, on a
  // connection of its own.
  std::int64_t SqlInt(const std::string& sql, const std::vector<std::string>& args = {}) const;
  std::string SqlText(const std::string& sql, const std::vector<std::string>& args = {}) const;

  // The server's log. The server writes a request's access line after its
  // reply has gone out, so this first waits (a few seconds at most) until
  // every request the helpers above got an answer to is in the log.
  std::vector<std::string> LogLines();

  void AdvanceClock(std::int64_t seconds) { now_ += seconds; }

  // True when this run tests the PostgreSQL store (SPL_TEST_STORE=postgresql).
  static bool UsesPostgres();

  TempFolder folder_;
  std::string storeUri_;  // the PostgreSQL database of this test; empty for SQLite
  std::filesystem::path dataDir_, contentDir_;
  ServerConfig config_;
  std::unique_ptr<GameServer> server_;
  std::atomic<std::int64_t> now_{1'800'000'000};
  std::mutex logMutex_;
  std::condition_variable logged_;
  std::vector<std::string> logLines_;
  std::atomic<int> answered_{0};  // requests of the helpers that got a reply

 private:
  Reply Answered(const httplib::Result& result);
};

}  // namespace spl::server::testing
