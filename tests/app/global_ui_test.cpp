/*
 * Follows one navigation button through show, listener replacement and reset, and one panel
 * through hide and show, with a test driver that taps by node path and runs simulated time. The
 * listener count of the button is the thread of the first test: a screen's handlers must go while
 * the click sound stays. The second test checks that the fades settle the active state themselves
 * and don't rely on what it was before.
 */
#include "app/global_ui.h"

#include <gtest/gtest.h>

#include "app/shared/ui_fades.h"
#include "engine/testing/driver.h"

using namespace spl;

TEST(GlobalUi, NavigationClicksOncePerTapAfterItsListenersWereReplaced) {
  engine::TestDriver app;
  auto& below = app.GetRuntime().CreateCanvas("Background", -100);
  auto& above = app.GetRuntime().CreateCanvas("GlobalUi", 500);
  GlobalUi ui(below, above, engine::ClipReference("Sfx/Click/Button"));
  int oldHandler = 0, newHandler = 0;
  // The click-sound trigger is the button's one listener of its own.
  EXPECT_EQ(ui.nextButton.onClick.Count(), 1u);
  ui.ShowNavigation();
  app.RunSeconds(0.5);
  ui.nextButton.onClick.Connect([&] { ++oldHandler; });
  ASSERT_TRUE(app.Tap("GlobalUi/Next/NextButton"));
  EXPECT_EQ(oldHandler, 1);

  ui.RemoveNavigationListeners();
  EXPECT_EQ(ui.nextButton.onClick.Count(), 1u);  // only the click sound is left
  ui.nextButton.onClick.Connect([&] { ++newHandler; });
  ASSERT_TRUE(app.Tap("GlobalUi/Next/NextButton"));
  EXPECT_EQ(oldHandler, 1);
  EXPECT_EQ(newHandler, 1);
  // The click sound plus newHandler; a count of 3 would mean that oldHandler had survived the
  // removal.
  EXPECT_EQ(ui.nextButton.onClick.Count(), 2u);

  ui.Reset();  // hidden at once, no handlers but the sound
  EXPECT_FALSE(ui.nextButtonCanvasGroup.ActiveSelf());
  EXPECT_EQ(ui.nextButtonCanvasGroup.Alpha(), 0);
  EXPECT_EQ(ui.nextButton.onClick.Count(), 1u);
  // The tap itself still reports success, so the proof is that newHandler stays at 1.
  ASSERT_TRUE(app.Tap("GlobalUi/Next/NextButton"));  // inactive: nothing reacts
  EXPECT_EQ(newHandler, 1);
  app.GetRuntime().DestroyCanvas(&above);
  app.GetRuntime().DestroyCanvas(&below);
}

TEST(Fades, HideDeactivatesEvenWhenAlreadyHidden) {
  engine::TestDriver app(false);
  auto& canvas = app.GetRuntime().CreateCanvas("C");
  auto& panel = canvas.Add<engine::Node>("Panel");
  Fades::Init(panel, false);
  panel.SetActive(true);  // shown by someone without a fade
  Fades::Hide(panel);
  EXPECT_FALSE(panel.Interactable());
  app.RunSeconds(0.3);
  EXPECT_FALSE(panel.ActiveSelf());
  Fades::Show(panel);
  // One frame is enough for the active and interactable state; the alpha gets 0.3 s to reach 1.
  app.RunFrames(1);
  EXPECT_TRUE(panel.ActiveSelf());
  EXPECT_TRUE(panel.Interactable());
  app.RunSeconds(0.3);
  EXPECT_FLOAT_EQ(panel.Alpha(), 1);
  app.GetRuntime().DestroyCanvas(&canvas);
}
