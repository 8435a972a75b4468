// Start-up against the real server: the descriptor, supported or not, and
// the silent login with stored credentials.
#include <gtest/gtest.h>

#include "app/shared/custom_player_prefs.h"
#include "e2e_online/online_test.h"
#include "engine/device/device_info.h"
#include "online/account_calls.h"
#include "online/user_session.h"
#include "online/web_request.h"

using namespace spl;

namespace e2e {
namespace {

class Startup : public OnlineTest {
 protected:
  // Logs the app's user out and starts the app again with what is stored.
  std::string Relaunch() {
    UserSession::Clear();
    return app->Launch();
  }
};

TEST_F(Startup, TheDescriptorNamesTheApiAndCarriesNoErrorCode) {
  // SetUp already took "api_url" from it; the reply itself has no "error_code".
  WebRequest request;
  app->Await(request.Get(app->manager->Config().getApiUrl, false));
  ASSERT_NE(request.Result(), nullptr);
  EXPECT_EQ((*request.Result())["api_supported"], true);
  EXPECT_EQ(request.BaseErrorCode(), WebRequest::MISSING_ERROR_CODE);
  EXPECT_EQ(request.GetChildErrorCode("login"), WebRequest::MISSING_ERROR_CODE);
}

TEST_F(Startup, AnUnsupportedVersionGoesToTheUpdateScreenWithoutALogin) {
  SignUp("eva@example.org");
  app.reset();  // its kept-alive connections would hold up the server's stop
  Restart([](server::ServerConfig& c) { c.apiSupported = false; });
  app = std::make_unique<AppHarness>(folder_.Path(), server_->BaseUrl() + "/api.json");
  CustomPlayerPrefs::SetHasAgreedToTerms(true);
  const std::size_t before = ApiCallsSeen();
  EXPECT_EQ(Relaunch(), "AppUpdate");
  EXPECT_TRUE(app->manager->ApiUrl().empty());
  EXPECT_EQ(app->user(), nullptr);
  EXPECT_EQ(ApiCallsSeen(), before);  // no Launch call
}

TEST_F(Startup, StoredCredentialsLogInSilently) {
  const std::string generated = SignUp("eva@example.org");
  CustomPlayerPrefs::SetHasAgreedToTerms(true);
  CustomPlayerPrefs::SetHasSeenTutorialSelection(true);
  const std::string firstSid = app->user()->sessionId;

  // The generated password must still be replaced: the account screen first.
  EXPECT_EQ(Relaunch(), "AccountManagement");
  ASSERT_NE(app->user(), nullptr);
  EXPECT_TRUE(app->user()->hasRandomPassword);
  EXPECT_FALSE(app->user()->isNew);
  EXPECT_NE(app->user()->sessionId, firstSid);
  // Both sessions (account creation, launch) carry the device as the app reported it.
  EXPECT_EQ(SqlInt("SELECT COUNT(*) FROM sessions WHERE account_id = ? AND device = ? AND os = 'android' "
                   "AND version = ? AND language = 'de'",
                   {std::to_string(AccountId("eva@example.org")), engine::DeviceInfo::Model(),
                    engine::DeviceInfo::OperatingSystem()}),
            2);

  ASSERT_EQ(app->Await(account::ChangePassword(generated, "eigenes Passwort")), 0);
  EXPECT_EQ(Relaunch(), "Dashboard");
  ASSERT_NE(app->user(), nullptr);
  EXPECT_FALSE(app->user()->hasRandomPassword);
  EXPECT_TRUE(app->manager->InitialChoice()->dashboardPopUpAllowed);

  // A password changed elsewhere: no user, no error panel.
  CustomPlayerPrefs::SetPassword("veraltet1");
  EXPECT_EQ(Relaunch(), "AccountManagement");
  EXPECT_EQ(app->user(), nullptr);
}

}  // namespace
}  // namespace e2e
