// online_test.h — the app against the real game server on loopback.
//
// Each test gets a server of its own (ServerTest: temporary data folder,
// Argon2id at its minimum limits, a clock the test moves by hand, sessions
// that live an hour) and the app's side (AppHarness) whose descriptor
// address points at it. SetUp runs the app's start-up against the server,
// so `ApiUrl` comes from the real descriptor.
#pragma once
#include <memory>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

#include <httplib.h>

#include "e2e_online/app_harness.h"
#include "server/server_fixture.h"

namespace e2e {

class OnlineTest : public spl::server::testing::ServerTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Creates an account through the app and logs it in (the app's user);
  // the generated password.
  std::string SignUp(const std::string& email);
  // The account's number in the store.
  std::int64_t AccountId(const std::string& email) const;
  // Access-log lines of the server for the calls under "/api/".
  std::size_t ApiCallsSeen();
  // Starts a game of the base set with these players (colour ids 0, 1, ...
  // unless given), on question databases of 20 rows each: the schedule is
  // built and mini-game 1 is current, as after the player setup.
  void StartGame(const std::vector<std::pair<std::string, int>>& players);

  std::unique_ptr<AppHarness> app;
};

// A loopback relay in front of the server that records each request line's
// target exactly as the app sent it (the server's own log masks secrets).
class Relay {
 public:
  explicit Relay(int serverPort);
  ~Relay();
  std::string BaseUrl() const;
  std::vector<std::string> Targets();

 private:
  int serverPort_;
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  std::vector<std::string> targets_;
};

}  // namespace e2e
