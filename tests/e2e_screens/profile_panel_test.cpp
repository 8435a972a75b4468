// The profile panel's content on a plain card (the dashboard hosts it in
// the app): name and address of the user, and for an account that is not
// confirmed the notice with its resend button. A failed resend shows its
// error for three seconds of real time, then the notice returns.
#include "online/screens/profile_panel.h"

#include <gtest/gtest.h>

#include "app/shared/custom_player_prefs.h"
#include "e2e_screens/account_screens.h"
#include "engine/core/time.h"
#include "engine/runtime/scene_canvas.h"
#include "engine/ui/ui.h"

using spl::CustomPlayerPrefs;

namespace e2e {
namespace {

constexpr const char* kScene = "ProfilePanelTest";
const std::string kPanel = "ProfilePanelTest/Card/Profile";
const std::string kInfo = kPanel + "/ConfirmationPendingInfo";

class ProfilePanel : public AccountScreens {
 protected:
  // Starts the app logged in (silently, as on any later launch) with a new
  // account that has not been confirmed, on a scene that shows only the
  // profile card.
  std::unique_ptr<testsupport::ScreenApp> StartLoggedIn(const std::string& email) {
    account = CreateAccount(email);
    engine::SceneManager::Register(kScene, [this](engine::Scene& scene) {
      auto& canvas = engine::CreateSceneCanvas(scene, kScene);
      auto card = engine::ui::Panel(canvas, "Card").At(engine::ui::Anchor::Center).Size(960, 1500);
      spl::BuildProfilePanel(card, [this] { ++closed; });
    });
    return Start(
        [&] {
          CustomPlayerPrefs::SetHasAgreedToTerms(true);
          CustomPlayerPrefs::SaveLoginCredentials(email, account.password);
        },
        kScene);
  }

  Created account;
  int closed = 0;
};

TEST_F(ProfilePanel, ShowsTheAccountAndSendsTheConfirmationMailAgain) {
  auto app = StartLoggedIn("nora@example.de");
  ASSERT_TRUE(app->WaitForScene(kScene));
  ASSERT_NE(app->Manager().GetUser(), nullptr);
  EXPECT_EQ(TextAt(*app, kPanel + "/EmailAddress"), "nora@example.de");
  EXPECT_EQ(app->Find(kPanel + "/Name"), nullptr);  // no name yet: the address says who it is
  EXPECT_TRUE(app->IsShown(kInfo + "/Input"));
  EXPECT_FALSE(app->IsShown(kInfo + "/Result"));
  app->Screenshot("account_profile");

  const std::size_t mails = Mails().size();
  ASSERT_TRUE(app->Tap(kInfo + "/Input/Column/Resend"));
  ASSERT_TRUE(app->Driver().RunUntil([&] { return app->IsShown(kInfo + "/Result"); }, 5));
  app->Driver().RunSeconds(0.5);
  EXPECT_EQ(TextAt(*app, kInfo + "/Result/Text"), Localized("Account.Confirmation.Success"));
  EXPECT_EQ(Mails().size(), mails + 1);
  app->Screenshot("account_profile_resend_success");
  app->Driver().RunSeconds(5);
  EXPECT_TRUE(app->IsShown(kInfo + "/Result"));
  EXPECT_FALSE(app->IsShown(kInfo + "/Input"));

  ASSERT_TRUE(app->Tap(kPanel + "/Close"));
  EXPECT_EQ(closed, 1);
}

TEST_F(ProfilePanel, AFailedResendShowsItsErrorForThreeSecondsThenTheNoticeAgain) {
  auto app = StartLoggedIn("olga@example.de");
  ASSERT_TRUE(app->WaitForScene(kScene));
  // Confirmed meanwhile (on another device): the server refuses to resend.
  const std::string link = LinkIn(Mails().back(), "/account/confirm?token=");
  ASSERT_FALSE(link.empty());
  ASSERT_EQ(GetRaw(link).status, 200);

  const std::size_t errors = TracedErrors().size();
  ASSERT_TRUE(app->Driver().Tap(kInfo + "/Input/Column/Resend"));
  ASSERT_TRUE(app->Driver().RunUntil([&] { return TracedErrors().size() > errors; }, 5));
  const double failedAt = engine::Time::Unscaled();
  EXPECT_EQ(TracedErrors().back().value("where", ""), "ConfirmationPendingInfo");
  app->Driver().RunSeconds(0.6);
  EXPECT_TRUE(app->IsShown(kInfo + "/Result"));
  EXPECT_EQ(TextAt(*app, kInfo + "/Result/Text"), Localized("Account.Confirmation.Error"));
  EXPECT_TRUE(app->Find(kInfo)->InteractableInHierarchy());  // the card is usable again
  app->Screenshot("account_profile_resend_error");

  app->Driver().RunSeconds(2.2);
  EXPECT_TRUE(app->IsShown(kInfo + "/Result")) << "gone after " << engine::Time::Unscaled() - failedAt << " s";
  ASSERT_TRUE(
      app->Driver().RunUntil([&] { return app->IsShown(kInfo + "/Input") && !app->IsShown(kInfo + "/Result"); }, 2));
  EXPECT_NEAR(engine::Time::Unscaled() - failedAt, 3.25, 0.35);
  ExpectNowhere(account.password, "the generated password");
  ExpectNowhere(account.sid, "the session id");
}

}  // namespace
}  // namespace e2e
