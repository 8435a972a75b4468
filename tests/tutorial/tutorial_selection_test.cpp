// The question whether to play the tutorial: declining leads through the
// notice to the dashboard without its pop-up; starting begins the tutorial
// game at the player setup. Both count the selection as seen.
#include <gtest/gtest.h>

#include "app/shared/custom_player_prefs.h"
#include "engine/ui/text.h"
#include "support/screen_app.h"
#include "support/stub_screens.h"
#include "online/user_session.h"
#include "ui/dashboard.h"

namespace {
using testsupport::ScreenApp;
const char* kSelection = "TutorialSelection/Screen/Selection/Card/Column";
const char* kNotice = "TutorialSelection/Screen/CancelInfo/Card/Column";
}  // namespace

TEST(TutorialSelection, DecliningShowsTheNoticeAndGoesToTheDashboardWithoutItsPopUp) {
  testsupport::RegisterStubScreen("Dashboard");
  ScreenApp app({.offline = true, .firstScene = "TutorialSelection"});
  ASSERT_TRUE(app.WaitForScene("TutorialSelection"));
  EXPECT_TRUE(app.IsShown(kSelection));
  EXPECT_FALSE(app.IsShown(kNotice));
  app.Screenshot("tutorial_selection");
  ASSERT_TRUE(app.Tap(std::string(kSelection) + "/Cancel"));
  app.Driver().RunSeconds(0.5);
  EXPECT_FALSE(app.IsShown(kSelection));
  EXPECT_TRUE(app.IsShown(kNotice));
  EXPECT_FALSE(spl::CustomPlayerPrefs::HasSeenTutorialSelection());  // not until it is confirmed
  app.Screenshot("tutorial_selection_notice");
  // An account that never filled in its profile would get the profile card
  // if the dashboard were allowed to pop up.
  spl::UserSession::SetFromReply(
      nlohmann::json{{"sid", "s-1"}, {"login", {{"error_code", 0}, {"email", "ida@example.de"}, {"complemented", 0}}}},
      false);
  spl::Dashboard::isPopUpAllowed = true;
  ASSERT_TRUE(app.Tap(std::string(kNotice) + "/Next"));
  ASSERT_TRUE(app.WaitForScene("Dashboard"));
  EXPECT_TRUE(spl::CustomPlayerPrefs::HasSeenTutorialSelection());
  EXPECT_TRUE(app.IsShown("Dashboard/Screen/Menu"));
  EXPECT_FALSE(app.IsShown("Dashboard/Screen/Profile"));
  EXPECT_FALSE(app.Manager().IsTutorialEnabled);
}

TEST(TutorialSelection, StartingBeginsTheTutorialGameAtThePlayerSetup) {
  testsupport::RegisterStubScreen("PlayerSetup");
  ScreenApp app({.offline = true, .firstScene = "TutorialSelection"});
  ASSERT_TRUE(app.WaitForScene("TutorialSelection"));
  ASSERT_TRUE(app.Tap(std::string(kSelection) + "/Start"));
  ASSERT_TRUE(app.WaitForScene("PlayerSetup"));  // the splash is skipped
  EXPECT_TRUE(app.Manager().IsTutorialEnabled);
  EXPECT_TRUE(app.Manager().SelectedExpansion.id.empty());
  EXPECT_TRUE(spl::CustomPlayerPrefs::HasSeenTutorialSelection());
}
