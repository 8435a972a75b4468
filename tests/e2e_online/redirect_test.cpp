// Server calls carry the password and the session id in their addresses: a
// server that redirects them to another origin (here: another loopback port)
// must not get them sent there, while a move on its own origin still works.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "app/shared/custom_player_prefs.h"
#include "e2e_online/app_harness.h"
#include "engine/net/net_test_support.h"
#include "online/account_calls.h"

using namespace spl;

namespace e2e {
namespace {

// Good for both calls: the login's and the change of password's member.
constexpr const char* kReply =
    R"({"error_code":0,"sid":"s1","login":{"error_code":0,"id":"1","email":"a@b.de"},"changepassword":{"error_code":0}})";

class Redirects : public ::testing::Test {
 protected:
  void SetUp() override {
    // The API answers under /moved; its old address points to `target`,
    // with the whole query, as a server that moved would.
    api.server().Get(R"(/api/(\w+\.php))", [this](const httplib::Request& req, httplib::Response& res) {
      std::string query;
      for (const auto& [name, value] : req.params)
        query += (query.empty() ? "?" : "&") + name + "=" + engine::UrlEscape(value);
      res.set_redirect(target + "/moved/" + req.matches[1].str() + query);
    });
    for (nettest::LoopbackServer* s : {&api, &other})
      s->server().Get(R"(/moved/\w+\.php)", [this, s](const httplib::Request& req, httplib::Response& res) {
        if (s == &other) ++otherHits;
        std::lock_guard<std::mutex> lock(mutex);
        if (req.has_param("password") || req.has_param("sid")) secretsSeenBy.push_back(s == &api ? "api" : "other");
        res.set_content(kReply, "application/json");
      });
    ASSERT_TRUE(api.Start());
    ASSERT_TRUE(other.Start());
    app = std::make_unique<AppHarness>(dir.path(), api.Url("/api.json"));
    app->manager->SetApiUrl(api.Url("/api"));
  }
  void TearDown() override { app.reset(); }
  std::vector<std::string> Seen() {
    std::lock_guard<std::mutex> lock(mutex);
    return secretsSeenBy;
  }

  nettest::TempDir dir;
  nettest::LoopbackServer api, other;
  std::unique_ptr<AppHarness> app;
  std::string target;
  std::atomic<int> otherHits = 0;
  std::mutex mutex;                        // the servers' threads write, the test reads
  std::vector<std::string> secretsSeenBy;  // who got a password or a session id
};

TEST_F(Redirects, CallsFollowARedirectOnlyOnTheirOwnOrigin) {
  // Login carries the password; the change of password the session id too.
  target = api.Url("");
  EXPECT_EQ(app->Await(account::Login("a@b.de", "geheim123")), 0);
  ASSERT_NE(app->user(), nullptr);
  EXPECT_EQ(app->Await(account::ChangePassword("geheim123", "neu-geheim-456")), 0);
  EXPECT_EQ(Seen(), (std::vector<std::string>{"api", "api"}));
  EXPECT_EQ(CustomPlayerPrefs::Password(), "neu-geheim-456");

  // The same host on another port is another origin: nothing goes there.
  target = other.Url("");
  {
    std::lock_guard<std::mutex> lock(mutex);
    secretsSeenBy.clear();
  }
  EXPECT_NE(app->Await(account::ChangePassword("neu-geheim-456", "dritt-geheim-789")), 0);
  EXPECT_NE(app->Await(account::Login("a@b.de", "neu-geheim-456")), 0);
  EXPECT_EQ(otherHits, 0);
  EXPECT_TRUE(Seen().empty());
  EXPECT_EQ(CustomPlayerPrefs::Password(), "neu-geheim-456");
}

}  // namespace
}  // namespace e2e
