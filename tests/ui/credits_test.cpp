// The credits scroll to their end on their own until a finger touches them,
// and open over the settings as an overlay that closes again.
#include <gtest/gtest.h>

#include "engine/scene/scene_manager.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "menus_test_support.h"
#include "ui/credits.h"
#include "ui/menu_settings.h"

namespace {

// Ends in a slash so that names can be appended directly. It must stay above LIST, which is built
// from it during initialisation.
const std::string CARD = "Credits/Screen/Card/Column/";
const std::string LIST = CARD + "List";

// The position falls from 1 at the top to 0 at the end. The result of the cast is used unchecked,
// so call this only while the credits are loaded.
float ListPosition(testsupport::ScreenApp& app) {
  return dynamic_cast<engine::ScrollView*>(app.Find(LIST))->NormalizedPosition().y;
}

}  // namespace

TEST(Credits, ScrollToTheEndAtTheirSpeed) {
  testsupport::ScreenApp app({.offline = true, .firstScene = "Credits"});
  ASSERT_TRUE(app.WaitForScene("Credits"));
  EXPECT_TRUE(app.IsShown(CARD + "Next"));
  EXPECT_FALSE(app.IsShown(CARD + "Back"));
  auto* list = dynamic_cast<engine::ScrollView*>(app.Find(LIST));
  // Time to move the full height of the content: 3000 units at 100 a second would take 30 seconds.
  // It serves below as the time limit for reaching the end.
  const float seconds = list->Content()->Size().y / spl::MenuSettings::Current().creditsScrollSpeed;
  ASSERT_GT(seconds, 5);  // more than a screen of credits
  const float start = ListPosition(app);
  // The scroll has already begun by the time the scene is ready.
  EXPECT_LT(start, 1.0f);
  app.Driver().RunSeconds(2);
  EXPECT_LT(ListPosition(app), start);
  EXPECT_GT(ListPosition(app), 0.0f);
  app.Screenshot("menus_credits");
  EXPECT_TRUE(app.Driver().RunUntil([&] { return ListPosition(app) <= 0.0001f; }, seconds));
  app.Screenshot("menus_credits_end");
}

// The music is played on the FluidR3 soundfont, whose licence asks for its
// notice wherever its sound goes.
TEST(Credits, NameTheSoundfontOfTheMusicAndItsLicence) {
  testsupport::ScreenApp app({.offline = true, .firstScene = "Credits"});
  ASSERT_TRUE(app.WaitForScene("Credits"));
  auto* list = dynamic_cast<engine::ScrollView*>(app.Find(LIST));
  engine::Node* content = list->Content();
  const engine::Text* soundfont = nullptr;
  // Looks only at direct children of the content, and the last match wins. The pointer stays null
  // if no line names the soundfont.
  for (std::size_t i = 0; i < content->ChildCount(); ++i)
    if (auto* t = dynamic_cast<const engine::Text*>(content->Child(i)); t && t->GetText().find("FluidR3") != std::string::npos)
      soundfont = t;
  ASSERT_NE(soundfont, nullptr);
  EXPECT_NE(soundfont->GetText().find("MIT"), std::string::npos) << soundfont->GetText();
  // Scrolled by until the line stands in the middle of the list.
  const auto middleY = [](const engine::Node& n) {
    // Corners 0 and 2 lie diagonally opposite, so the mean of their heights is the node's middle,
    // wherever its pivot is.
    engine::Vec2 c[4];
    n.GetWorldCorners(c);
    return (c[0].y + c[2].y) / 2;
  };
  // Relies on the credits scrolling by themselves: the line rises from below until its middle
  // reaches that of the list.
  EXPECT_TRUE(app.Driver().RunUntil([&] { return middleY(*soundfont) >= middleY(*list); }, 120));
  app.Screenshot("cleanup_credits_soundfont");
}

TEST(Credits, ATouchStopsTheScrollAndNextLeavesForTheDashboard) {
  testsupport::ScreenApp app({.offline = true, .firstScene = "Credits"});
  ASSERT_TRUE(app.WaitForScene("Credits"));
  ASSERT_TRUE(app.Tap(LIST));
  const float stopped = ListPosition(app);
  // Shows that the touch stopped the list on its way. At the end it would stand still anyway, and
  // the comparison after three seconds would prove nothing.
  EXPECT_GT(stopped, 0.0f);
  app.Driver().RunSeconds(3);
  EXPECT_FLOAT_EQ(ListPosition(app), stopped);
  ASSERT_TRUE(app.Tap(CARD + "Next"));
  EXPECT_TRUE(app.WaitForScene("Dashboard"));
}

TEST(Credits, OpenOverTheSettingsAndCloseBackToThem) {
  testsupport::ScreenApp app({.offline = true, .firstScene = "Dashboard"});
  ASSERT_TRUE(app.WaitForScene("Dashboard"));
  ASSERT_TRUE(app.Tap(menus::GEAR));
  ASSERT_TRUE(app.Tap(menus::CREDITS_BUTTON));
  ASSERT_TRUE(app.WaitForScene("Credits"));
  // The flag goes with the way out on offer: Back when opened over the settings, Next when the
  // credits are a scene of their own.
  EXPECT_TRUE(spl::Credits::isOverlay);
  EXPECT_TRUE(app.IsShown(CARD + "Back"));
  EXPECT_FALSE(app.IsShown(CARD + "Next"));
  EXPECT_FALSE(app.IsShown(menus::SETTINGS));
  EXPECT_NE(engine::SceneManager::FindLoaded("Dashboard"), nullptr);  // underneath
  app.Screenshot("menus_credits_overlay");

  ASSERT_TRUE(app.Tap(CARD + "Back"));
  ASSERT_TRUE(app.WaitForScene("Dashboard"));
  EXPECT_EQ(engine::SceneManager::FindLoaded("Credits"), nullptr);
  // The flag is static and outlives the scene, so closing has to reset it, or the next opening
  // would still find it set.
  EXPECT_FALSE(spl::Credits::isOverlay);
  // The settings were hidden under the overlay but not closed, so the player returns to where the
  // credits were opened.
  EXPECT_TRUE(app.IsShown(menus::SETTINGS));
}
