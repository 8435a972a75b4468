// A login that gets no usable answer — the server went down, or something
// answers that is not the game server — shows the connection-failed
// message, marks no field, logs nobody in and leaves the form usable.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "app/shared/custom_player_prefs.h"
#include "e2e_screens/account_screens.h"
#include "engine/net/net_test_support.h"

using spl::CustomPlayerPrefs;

namespace e2e {
namespace {

const std::string kLogin = std::string(AccountScreens::kScreen) + "Login/Card/Column";

void PrepareLogin() {
  CustomPlayerPrefs::SetHasAgreedToTerms(true);
  CustomPlayerPrefs::SetHasAccount(true);
}

class ConnectionFailed : public AccountScreens {
 protected:
  // Taps login twice with valid-looking input; both times the message is
  // the connection failure and the form takes the next try.
  void ExpectConnectionFailed(testsupport::ScreenApp& app, const char* screenshot) {
    for (const char* password : {"geheim1234", "nochmal5678"}) {
      ASSERT_TRUE(Enter(app, kLogin + "/EmailAddress", "max@example.de"));
      ASSERT_TRUE(Enter(app, kLogin + "/Password", password));
      const std::size_t errors = TracedErrors().size();
      ASSERT_TRUE(app.Tap(kLogin + "/Login"));
      ASSERT_TRUE(app.Driver().RunUntil([&] { return TracedErrors().size() > errors; }, 15)) << password;
      app.Driver().RunSeconds(0.5);
      EXPECT_EQ(Message(app, kLogin), Localized("Account.Error.ConnectionFailed")) << password;
      EXPECT_TRUE(MessageShown(app, kLogin));
      EXPECT_EQ(TracedErrors().back().value("where", ""), "Login");
      EXPECT_FALSE(Marked(app, kLogin + "/EmailAddress"));
      EXPECT_FALSE(Marked(app, kLogin + "/Password"));
      EXPECT_TRUE(app.Find(kLogin + "/Login")->InteractableInHierarchy());
      EXPECT_EQ(app.Manager().GetUser(), nullptr);
      EXPECT_EQ(CustomPlayerPrefs::Password(), "");
      if (screenshot) app.Screenshot(screenshot);
      screenshot = nullptr;
    }
  }
};

TEST_F(ConnectionFailed, WhenTheServerIsDown) {
  auto app = Start(PrepareLogin);
  ASSERT_TRUE(app->WaitForScene("AccountManagement"));
  server_->Stop();
  server_.reset();
  ExpectConnectionFailed(*app, "account_login_connection_failed");
  EXPECT_EQ(app->ActiveScene(), "AccountManagement");
}

TEST_F(ConnectionFailed, WhenTheServerAnswersGarbage) {
  // Descriptor and content as usual; every call answers slowly with a page
  // that is not JSON.
  nettest::LoopbackServer garbage;
  std::atomic<int> calls{0};
  std::string base;
  garbage.server().Get("/api.json", [&base](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"api_supported": true, "api_url": ")" + base + R"(/api"})", "application/json");
  });
  garbage.server().Get(R"(/api/\w+\.php)", [&calls](const httplib::Request&, httplib::Response& res) {
    ++calls;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    res.set_content("<html><body>Wartungsarbeiten</body></html>", "text/html");
  });
  ASSERT_TRUE(
      garbage.server().set_mount_point("/content", (std::filesystem::path(SPL_BUILD_DIR) / "content-server").string()));
  ASSERT_TRUE(garbage.Start());
  base = garbage.Url("");

  auto app = Start(PrepareLogin, "", base);
  ASSERT_TRUE(app->WaitForScene("AccountManagement"));

  // While the call runs the form takes no touches and the busy bar turns.
  ASSERT_TRUE(Enter(*app, kLogin + "/EmailAddress", "max@example.de"));
  ASSERT_TRUE(Enter(*app, kLogin + "/Password", "geheim1234"));
  ASSERT_TRUE(app->Driver().Tap(kLogin + "/Login"));
  app->Driver().RunSeconds(0.3);
  EXPECT_FALSE(app->Find(kLogin + "/Login")->InteractableInHierarchy());
  EXPECT_TRUE(app->IsShown("LoadingScreen/LoadingTrack/LoadingBar"));
  // ... over the empty message line, where the answer will appear.
  engine::Vec2 bar[4], line[4];
  app->Find("LoadingScreen/LoadingTrack")->GetWorldCorners(bar);
  app->Find(kLogin + "/MessageLine")->GetWorldCorners(line);
  EXPECT_NEAR(bar[0].y + bar[2].y, line[0].y + line[2].y, 2.0f);
  app->Screenshot("account_login_busy");
  ASSERT_TRUE(app->Driver().RunUntil([&] { return MessageShown(*app, kLogin); }, 15));
  app->Driver().RunSeconds(0.5);
  EXPECT_FALSE(app->IsShown("LoadingScreen/LoadingTrack"));

  ExpectConnectionFailed(*app, nullptr);
  EXPECT_EQ(calls.load(), 3);
}

}  // namespace
}  // namespace e2e
