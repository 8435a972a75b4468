// The dashboard: who sees the header and the profile, when the profile pops
// up first, the account screens' profile builder, and the menu's ways on.
#include <gtest/gtest.h>

#include "app/shared/custom_player_prefs.h"
#include "engine/device/url_opener.h"
#include "engine/ui/button.h"
#include "engine/ui/ui.h"
#include "menus_test_support.h"
#include "online/user_session.h"
#include "ui/dashboard.h"
#include "ui/menu_settings.h"

namespace {

const std::string SCREEN = "Dashboard/Screen/";
const std::string HEADER = SCREEN + "Header";
const std::string PROFILE_BUTTON = HEADER + "/Row/ProfileButton";
const std::string MENU = SCREEN + "Menu";
const std::string PROFILE = SCREEN + "Profile";

// Start-up goes straight to the dashboard (terms accepted, tutorial
// selection seen), which lets it pop up, with the user of `reply` logged in.
testsupport::ScreenApp::Options LoggedIn(const nlohmann::json& reply) {
  return {.offline = true, .prepare = [reply] {
            spl::CustomPlayerPrefs::SetHasAgreedToTerms(true);
            spl::CustomPlayerPrefs::SetHasSeenTutorialSelection(true);
            spl::UserSession::SetFromReply(reply, false);
          }};
}

}  // namespace

TEST(Dashboard, APromoAccountSeesItsNameButCannotOpenTheProfile) {
  testsupport::ScreenApp app(LoggedIn(menus::LoginReply(2, false)));
  ASSERT_TRUE(app.WaitForScene("Dashboard"));
  EXPECT_TRUE(app.IsShown(HEADER));
  EXPECT_EQ(menus::TextAt(app, HEADER + "/Row/UserName"), "Petra Kluge");
  // A promotion account counts as complemented: no pop-up either.
  EXPECT_TRUE(app.IsShown(MENU));
  EXPECT_FALSE(dynamic_cast<engine::Button*>(app.Find(PROFILE_BUTTON))->IsInteractable());
  app.Tap(PROFILE_BUTTON);
  app.Driver().RunSeconds(1);
  EXPECT_FALSE(app.IsShown(PROFILE));
  EXPECT_TRUE(app.IsShown(MENU));
  app.Screenshot("menus_dashboard_promo");
}

TEST(Dashboard, AnAccountWithoutItsProfileStartsOnTheProfileOnlyWhenThePopUpIsAllowed) {
  struct Case {
    bool complemented;
    bool popUpAllowed;  // start-up allows it; the tutorial selection would not
    bool startsOnProfile;
  };
  for (const Case& c : {Case{false, true, true}, Case{false, false, false}, Case{true, true, false}}) {
    auto options = LoggedIn(menus::LoginReply(0, c.complemented));
    if (!c.popUpAllowed) {
      // As after the tutorial selection: start-up shows the terms, then the
      // way to the dashboard says "no pop-up".
      options.prepare = [reply = menus::LoginReply(0, c.complemented)] {
        spl::UserSession::SetFromReply(reply, false);
      };
    }
    testsupport::ScreenApp app(options);
    spl::Dashboard::SetProfilePanelBuilder(nullptr);  // the plain panel, not the account screens' one
    if (!c.popUpAllowed) {
      ASSERT_TRUE(app.WaitForScene("Terms"));
      spl::Dashboard::isPopUpAllowed = false;
      app.Manager().SwitchActiveScene("Dashboard", true);
    }
    ASSERT_TRUE(app.WaitForScene("Dashboard"));
    EXPECT_EQ(app.IsShown(PROFILE), c.startsOnProfile) << c.complemented << c.popUpAllowed;
    EXPECT_EQ(app.IsShown(MENU), !c.startsOnProfile) << c.complemented << c.popUpAllowed;
    if (c.startsOnProfile) {
      // The plain profile (no account screens here): name, address, back to the menu.
      EXPECT_EQ(menus::TextAt(app, PROFILE + "/Column/Email"), "petra@example.org");
      app.Screenshot("menus_dashboard_profile");
      ASSERT_TRUE(app.Tap(PROFILE + "/Column/Close"));
      EXPECT_TRUE(app.IsShown(MENU));
      EXPECT_FALSE(app.IsShown(PROFILE));
      // The permission is used up: the next dashboard shows the menu.
      app.Manager().SwitchActiveScene("Dashboard", true);
      app.Driver().RunFrames(5);
      ASSERT_TRUE(app.WaitForScene("Dashboard"));
      EXPECT_TRUE(app.IsShown(MENU));
    }
  }
}

TEST(Dashboard, TheAccountScreensBuildTheProfilePanel) {
  int built = 0;
  testsupport::ScreenApp app(LoggedIn(menus::LoginReply(0, true)));
  spl::Dashboard::SetProfilePanelBuilder([&built](spl::Dashboard& dashboard, engine::Node& panel) {
    ++built;
    engine::ui::Button(panel, "Done", std::string("Fertig")).OnClick([&dashboard] { dashboard.HideProfile(); });
  });
  ASSERT_TRUE(app.WaitForScene("Dashboard"));
  EXPECT_EQ(built, 1);
  ASSERT_TRUE(app.Tap(PROFILE_BUTTON));
  EXPECT_TRUE(app.IsShown(PROFILE + "/Done"));
  EXPECT_FALSE(app.IsShown(MENU));
  ASSERT_TRUE(app.Tap(PROFILE + "/Done"));
  EXPECT_TRUE(app.IsShown(MENU));
  spl::Dashboard::SetProfilePanelBuilder(nullptr);
}

TEST(Dashboard, LogoutForgetsTheUserAndItsCredentials) {
  auto options = LoggedIn(menus::LoginReply(0, true));
  auto prepare = options.prepare;
  options.prepare = [prepare] {
    prepare();
    spl::CustomPlayerPrefs::SaveLoginCredentials("petra@example.org", "geheim123");
  };
  testsupport::ScreenApp app(options);
  ASSERT_TRUE(app.WaitForScene("Dashboard"));
  app.Screenshot("menus_dashboard_logged_in");
  ASSERT_TRUE(app.Tap(MENU + "/Column/Logout"));
  EXPECT_EQ(app.Manager().GetUser(), nullptr);
  EXPECT_EQ(spl::CustomPlayerPrefs::EmailAddress(), "");
  EXPECT_EQ(spl::CustomPlayerPrefs::Password(), "");
  EXPECT_TRUE(app.Driver().RunUntil([] { return engine::SceneManager::FindLoaded("Dashboard") == nullptr; }, 5));
}

TEST(Dashboard, OfflineThereIsNoAccountButANoteThatOneIsOptional) {
  testsupport::ScreenApp app({.offline = true, .firstScene = "Dashboard"});
  ASSERT_TRUE(app.WaitForScene("Dashboard"));
  EXPECT_FALSE(app.IsShown(HEADER));
  EXPECT_EQ(app.Find(MENU + "/Column/Logout"), nullptr);
  EXPECT_TRUE(app.IsShown(MENU + "/Column/AccountHint"));
  app.Screenshot("menus_dashboard_offline");
}

TEST(Advertisement, MoreOpensTheShopAndLeavesForTheDashboardWithItsPopUp) {
  // An account without its profile: the pop-up shows that it was allowed.
  auto options = LoggedIn(menus::LoginReply(0, false));
  options.firstScene = "Advertisement";
  testsupport::ScreenApp app(options);
  ASSERT_TRUE(app.WaitForScene("Advertisement"));
  app.Screenshot("menus_advertisement");
  spl::Dashboard::isPopUpAllowed = false;
  ASSERT_TRUE(app.Tap("Advertisement/Screen/Card/Column/More"));
  EXPECT_EQ(engine::UrlOpener::LastOpenedUrl(), spl::MenuSettings::Current().shopUrl);
  ASSERT_TRUE(app.WaitForScene("Dashboard"));
  EXPECT_TRUE(app.IsShown(PROFILE));
}

TEST(Dashboard, ShowsTheNoticeOfAGameThatCouldNotStart) {
  testsupport::ScreenApp app({.offline = true, .firstScene = "Dashboard"});
  ASSERT_TRUE(app.WaitForScene("Dashboard"));
  EXPECT_FALSE(app.IsShown(SCREEN + "Notice"));
  // No question database on the device: the game cannot start and the way
  // into it turns back to the dashboard with a notice.
  for (const auto& e : std::filesystem::directory_iterator(engine::Folders::PersistentData()))
    if (e.path().extension() == ".db") std::filesystem::remove(e.path());
  spl::GameManager& manager = app.Manager();
  manager.PrepareGame(false, manager.Catalog().baseGame);
  manager.SwitchActiveScene("PlayerAnchorSelection", true, nullptr, [&manager] { manager.StartGameOrReturnToMenu(); });
  app.Driver().RunFrames(5);
  ASSERT_TRUE(app.WaitForScene("Dashboard"));
  ASSERT_TRUE(app.IsShown(SCREEN + "Notice"));
  EXPECT_NE(menus::TextAt(app, SCREEN + "Notice/Card/Column/Text").find("keine passende Frage"), std::string::npos);
  app.Screenshot("menus_dashboard_notice");
  ASSERT_TRUE(app.Tap(SCREEN + "Notice/Card/Column/Buttons/Close"));
  EXPECT_FALSE(app.IsShown(SCREEN + "Notice"));
  EXPECT_TRUE(app.IsShown(MENU));
}
