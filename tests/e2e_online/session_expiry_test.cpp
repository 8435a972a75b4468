// A session that the server reports expired (top-level "error_code" -1):
// the account calls restart the app, every other call clears the session id.
#include <gtest/gtest.h>

#include <functional>

#include "e2e_online/online_test.h"
#include "engine/scene/scene_manager.h"
#include "online/account_calls.h"
#include "online/web_request.h"

using namespace spl;
using engine::SceneManager;

namespace e2e {
namespace {

constexpr int kMarker = WebRequest::MISSING_ERROR_CODE;

using SessionExpiry = OnlineTest;

TEST_F(SessionExpiry, AccountCallsRestartTheApp) {
  const std::string password = SignUp("kai@example.org");
  const std::string sid = app->user()->sessionId;
  AdvanceClock(config_.sessionTtl + 1);
  struct Case {
    const char* name;
    std::function<engine::Task<int>()> call;
    int code;  // the child's code is missing; the profile call reads the top level
  };
  const Case cases[] = {
      {"ResendActivationLink", [] { return account::ResendActivationLink(); }, kMarker},
      {"ChangeEmail", [&] { return account::ChangeEmail("kai.neu@example.org", password); }, kMarker},
      {"ChangePassword", [&] { return account::ChangePassword(password, "neues Passwort"); }, kMarker},
      {"UpdateProfile", [] { return account::UpdateProfile(false); }, -1},
  };
  for (const Case& c : cases) {
    SceneManager::Shutdown();  // forget the restart of the case before
    EXPECT_EQ(app->Await(c.call()), c.code) << c.name;
    EXPECT_TRUE(SceneManager::RestartPending()) << c.name;
    EXPECT_EQ(app->user()->sessionId, sid) << c.name;  // the restart logs in afresh
  }
  // None of them changed anything.
  EXPECT_EQ(SqlText("SELECT email_pending || password_random FROM accounts"), "1");
  EXPECT_EQ(SqlInt("SELECT complemented FROM profiles"), 0);
  EXPECT_EQ(Login("kai@example.org", password).json["login"]["error_code"], 0);
}

TEST_F(SessionExpiry, AnAnswerClearsTheSessionIdAndLaterCallsSendItEmpty) {
  SignUp("lea@example.org");
  StartGame({{"Lea", 0}, {"Max", 1}});
  app->Settle();
  AdvanceClock(config_.sessionTtl + 1);

  app->manager->TrackAnswer(true, false);
  app->Settle();
  EXPECT_FALSE(SceneManager::RestartPending());
  ASSERT_NE(app->user(), nullptr);  // still logged in, without a session
  EXPECT_EQ(app->user()->sessionId, "");

  Relay relay(server_->Port());
  app->manager->SetApiUrl(relay.BaseUrl() + "/api");
  app->manager->TrackGameEnd();
  app->Settle();
  EXPECT_EQ(relay.Targets(), std::vector<std::string>{"/api/FinishGame.php?sid="});
  EXPECT_EQ(SqlInt("SELECT COUNT(*) FROM turns"), 0);
  EXPECT_EQ(SqlText("SELECT finished_at FROM games"), "<null>");
}

}  // namespace
}  // namespace e2e
