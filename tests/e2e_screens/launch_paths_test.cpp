// Every way a start of the app reaches the dashboard, walked as a player
// walks it: taps and typed text on the real screens, against the reference
// server on loopback (or none at all).
#include <gtest/gtest.h>

#include "app/shared/custom_player_prefs.h"
#include "e2e_screens/account_screens.h"
#include "online/user_session.h"

using spl::CustomPlayerPrefs;
using testsupport::ScreenApp;

namespace e2e {
namespace {


// The terms: every box ticked, then on.
void AcceptTerms(ScreenApp& app) {
  // Ends with the consent stored, but does not wait for the next scene, because that differs:
  // account management online, the tutorial selection offline.
  ASSERT_TRUE(app.WaitForScene("Terms"));
  EXPECT_FALSE(app.IsShown("Terms/Screen/Card/Column/Next"));
  // The number of boxes is not fixed here. The loop ends at the first missing name, so the boxes
  // must be numbered from Toggle0 without a gap.
  for (int i = 0;; ++i) {
    engine::Node* box = app.FindNamed("Terms", "Toggle" + std::to_string(i));
    if (!box) break;
    ASSERT_TRUE(app.Tap(box->Path() + "/Check"));
  }
  ASSERT_TRUE(app.TapNamed("Terms", "Next"));
  EXPECT_TRUE(CustomPlayerPrefs::HasAgreedToTerms());
}

// The tutorial selection, declined: the notice, then the dashboard.
void DeclineTutorial(ScreenApp& app) {
  // Cancel only brings up the notice; its Next button is what leads on to the dashboard.
  ASSERT_TRUE(app.WaitForScene("TutorialSelection"));
  ASSERT_TRUE(app.TapNamed("TutorialSelection", "Cancel"));
  ASSERT_TRUE(app.TapNamed("TutorialSelection", "Next"));
  ASSERT_TRUE(app.WaitForScene("Dashboard"));
  // Declining counts as having seen the selection, and with this flag set a later start skips it.
  EXPECT_TRUE(CustomPlayerPrefs::HasSeenTutorialSelection());
}


}  // namespace

// The longest way in: no stored settings, so terms, account creation and tutorial selection all
// appear in turn.
TEST_F(AccountScreens, AFreshInstallWalksFromTheTermsThroughANewAccountToTheDashboard) {
  auto app = Start(nullptr);
  AcceptTerms(*app);
  ASSERT_TRUE(app->WaitForScene("AccountManagement"));
  ASSERT_TRUE(Enter(*app, kCreation + "/EmailAddress", "neu@example.de"));
  ASSERT_TRUE(app->Tap(kCreation + "/Create"));
  ASSERT_TRUE(app->Driver().RunUntil([&] { return app->IsShown(kSuccess + "/Next"); }, 10));
  ASSERT_TRUE(app->Tap(kSuccess + "/Next"));
  DeclineTutorial(*app);
  // A fatal check, because the next line dereferences the user.
  ASSERT_NE(app->Manager().GetUser(), nullptr);
  EXPECT_EQ(app->Manager().GetUser()->emailAddress, "neu@example.de");
  EXPECT_TRUE(app->IsShown("Dashboard/Screen/Header"));
}

TEST_F(AccountScreens, AFreshInstallWithAnAccountLogsInOnTheWayToTheDashboard) {
  // Made on the server only; the app knows nothing of it until the address and the generated
  // password are typed in.
  const Created account = CreateAccount("eva@example.de");
  auto app = Start(nullptr);
  AcceptTerms(*app);
  ASSERT_TRUE(app->WaitForScene("AccountManagement"));
  // Account management opens on the creation form, and this button switches to the login form.
  ASSERT_TRUE(app->Tap(kCreation + "/Login"));
  ASSERT_TRUE(Enter(*app, kLogin + "/EmailAddress", "eva@example.de"));
  ASSERT_TRUE(Enter(*app, kLogin + "/Password", account.password));
  ASSERT_TRUE(app->Tap(kLogin + "/Login"));
  DeclineTutorial(*app);
  EXPECT_EQ(CustomPlayerPrefs::EmailAddress(), "eva@example.de");
}

TEST_F(AccountScreens, OfflineTheTermsLeadStraightToTheTutorialSelection) {
  // Built directly instead of through Start, because no server takes part.
  testsupport::ScreenApp app({.offline = true});
  AcceptTerms(app);
  DeclineTutorial(app);
  EXPECT_EQ(app.Manager().GetUser(), nullptr);
  // Without a user the dashboard has no header, unlike after the online walks.
  EXPECT_FALSE(app.IsShown("Dashboard/Screen/Header"));
  // The content was opened from the cache on the way: the base game, which
  // ships with the app, opens its splash without a download.
  ASSERT_TRUE(app.TapNamed("Dashboard", "NewGame"));
  ASSERT_TRUE(app.WaitForScene("GameSelection"));
  ASSERT_TRUE(app.Tap("GameSelection/Screen/Content/List/Box0/Texts/Buttons/Play"));
  EXPECT_TRUE(app.WaitForScene("GameSplash"));
}

TEST_F(AccountScreens, AServerGeneratedPasswordIsReplacedBeforeTheDashboard) {
  const Created account = CreateAccount("gen@example.de");
  // Terms and tutorial are marked as done, so the generated password is the only thing left that
  // can hold up the silent login.
  auto app = Start([&] {
    CustomPlayerPrefs::SetHasAgreedToTerms(true);
    CustomPlayerPrefs::SetHasSeenTutorialSelection(true);
    CustomPlayerPrefs::SaveLoginCredentials("gen@example.de", account.password);
  });
  ASSERT_TRUE(app->WaitForScene("AccountManagement"));
  ASSERT_TRUE(app->IsShown(kScreen + std::string("PasswordAssignment")));
  ASSERT_TRUE(Enter(*app, kAssignment + "/Password", "meinEigenes2026"));
  ASSERT_TRUE(app->Tap(kAssignment + "/Save"));
  ASSERT_TRUE(app->WaitForScene("Dashboard"));
  // The new password has to arrive on both sides: in the app for the next silent login, and on the
  // server, which the login below checks.
  EXPECT_EQ(CustomPlayerPrefs::Password(), "meinEigenes2026");
  EXPECT_EQ(LoginCode(Login("gen@example.de", "meinEigenes2026")), 0);
}

TEST_F(AccountScreens, AReturningUserGoesStraightToTheDashboard) {
  const Created account = CreateAccount("alt@example.de");
  // Replaces the generated password first; otherwise the start would stop at the password form, as
  // in the test before. The default of -1 makes a reply without an error code fail instead of
  // passing as 0.
  ASSERT_EQ(Get("/api/ChangePassword.php", {{"sid", account.sid}, {"password", account.password},
                                             {"password_new", "schonLangeDabei1"}})
                .json["changepassword"]
                .value("error_code", -1),
            0);
  auto app = Start([] {
    CustomPlayerPrefs::SetHasAgreedToTerms(true);
    CustomPlayerPrefs::SetHasSeenTutorialSelection(true);
    CustomPlayerPrefs::SetHasAccount(true);
    CustomPlayerPrefs::SaveLoginCredentials("alt@example.de", "schonLangeDabei1");
  });
  // With all three flags set and a password of the user's own, no other screen asks for input on
  // the way.
  ASSERT_TRUE(app->WaitForScene("Dashboard"));
  ASSERT_NE(app->Manager().GetUser(), nullptr);
  EXPECT_EQ(app->Manager().GetUser()->emailAddress, "alt@example.de");
}

}  // namespace e2e

namespace e2e {

TEST_F(AccountScreens, AServerThatIsDownOffersARetryAndAnOfflineGame) {
  // Nothing listens on port 9 of the loopback address.
  auto app = Start(nullptr, "", "http://127.0.0.1:9");
  // A few frames are enough to capture the loading screen while the first connection attempt is
  // still under way.
  app->Driver().RunFrames(20);
  app->Screenshot("startup_loading");
  ASSERT_TRUE(app->Driver().RunUntil([&] { return app->IsShown("LoadingScreen/ConnectionError"); }, 30));
  app->Driver().RunSeconds(0.5);
  app->Screenshot("startup_connection_error");
  ASSERT_TRUE(app->Tap("LoadingScreen/ConnectionError/Column/Buttons/Retry"));
  // The retry meets the same dead address, so the error must be offered again before the offline
  // button is used.
  ASSERT_TRUE(app->Driver().RunUntil([&] { return app->IsShown("LoadingScreen/ConnectionError"); }, 30));
  ASSERT_TRUE(app->Tap("LoadingScreen/ConnectionError/Column/Buttons/Offline"));
  // Nothing was prepared, so going offline still starts with the terms.
  ASSERT_TRUE(app->WaitForScene("Terms"));
  EXPECT_TRUE(app->Manager().IsOffline);
}

}  // namespace e2e
