// Replies the real server never sends, from a small loopback stub: missing
// or empty error codes, no JSON, HTTP errors with a body, members of the
// wrong type. None may log anybody in, restart the app or crash it.
#include <gtest/gtest.h>

#include "app/shared/custom_player_prefs.h"
#include "e2e_online/app_harness.h"
#include "engine/net/net_test_support.h"
#include "engine/scene/scene_manager.h"
#include "online/account_calls.h"
#include "online/user_session.h"
#include "online/web_request.h"

using namespace spl;

namespace e2e {
namespace {

constexpr int kMarker = WebRequest::MISSING_ERROR_CODE;

class MalformedReplies : public ::testing::Test {
 protected:
  void SetUp() override {
    server.server().Get(R"(/(api\.json|api/\w+\.php))", [this](const httplib::Request&, httplib::Response& res) {
      res.status = status;
      res.set_content(body, "application/json");
    });
    ASSERT_TRUE(server.Start());
    app = std::make_unique<AppHarness>(dir.path(), server.Url("/api.json"));
    app->manager->SetApiUrl(server.Url("/api"));
  }
  void TearDown() override { app.reset(); }

  nettest::TempDir dir;
  nettest::LoopbackServer server;
  std::unique_ptr<AppHarness> app;
  int status = 200;
  std::string body;
};

TEST_F(MalformedReplies, ALoginWithoutAUsableCodeLogsNobodyIn) {
  struct Case {
    const char* what;
    int status;
    std::string body;
    int code;
  };
  const Case cases[] = {
      {"child without a code", 200, R"({"error_code":0,"sid":"s1","login":{"id":"1","email":"a@b.de"}})", kMarker},
      {"empty code", 200, R"({"error_code":0,"sid":"s1","login":{"error_code":""}})", kMarker},
      {"code that is no number", 200, R"({"login":{"error_code":"null"}})", kMarker},
      {"code out of range", 200, R"({"login":{"error_code":99999999999}})", kMarker},
      {"child that is no object", 200, R"({"error_code":0,"login":0})", kMarker},
      {"no child", 200, R"({"error_code":0,"sid":"s1"})", kMarker},
      {"no JSON", 200, "<html>Wartung</html>", kMarker},
      {"HTTP error with a good body", 500, R"({"error_code":-1,"login":{"error_code":0}})", kMarker},
      {"code as text", 200, R"({"login":{"error_code":"2"}})", 2},
  };
  for (const Case& c : cases) {
    status = c.status;
    body = c.body;
    EXPECT_EQ(app->Await(account::Login("a@b.de", "geheim123")), c.code) << c.what;
    EXPECT_EQ(app->user(), nullptr) << c.what;
    EXPECT_EQ(CustomPlayerPrefs::Password(), "") << c.what;
    EXPECT_FALSE(engine::SceneManager::RestartPending()) << c.what;
  }
  bool warned = false;
  for (const auto& line : app->log) warned |= line.rfind("reply is not JSON", 0) == 0;
  EXPECT_TRUE(warned);
}

TEST_F(MalformedReplies, MembersOfTheWrongTypeReadAsAbsent) {
  struct Case {
    std::string descriptor, scene;
  };
  // A descriptor that is not well-formed is no descriptor: only a boolean
  // false may send the players to the update screen.
  const Case cases[] = {
      {R"({"api_supported":"yes","api_url":"http://127.0.0.1:1/api"})", "(error panel)"},
      {R"({"api_supported":true,"api_url":7})", "(error panel)"},
      {R"({"api_supported":true})", "(error panel)"},
      {R"([true])", "(error panel)"},
      {"", "(error panel)"},
      {R"({"api_supported":false,"api_url":7})", "AppUpdate"},
  };
  for (const Case& c : cases) {
    body = c.descriptor;
    app.reset();  // a fresh start: no panel left from the case before
    app = std::make_unique<AppHarness>(dir.path(), server.Url("/api.json"));
    EXPECT_EQ(app->Launch(), c.scene) << c.descriptor;
    EXPECT_EQ(app->manager->ApiUrl(), "") << c.descriptor;
  }

  // Feedback flags that are not booleans count as not set.
  app->manager->SetApiUrl(server.Url("/api"));
  auto user = std::make_unique<User>();
  user->sessionId = "s1";
  UserSession::Set(std::move(user));
  body = R"({"error_code":0,"isRatingSet":"yes","isFeatureSet":1})";
  app->manager->feedbackState = {true, true};
  app->manager->SwitchToFeedback();
  app->Settle();
  EXPECT_EQ(engine::SceneManager::Active()->Name(), "Feedback");
  EXPECT_FALSE(app->manager->feedbackState.isRatingSet);
  EXPECT_FALSE(app->manager->feedbackState.isFeatureSet);
}

}  // namespace
}  // namespace e2e
