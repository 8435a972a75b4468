// The tutorial framework on a small screen of three pages that exists only
// here: where it starts, how next and back move through the steps and out of
// the screen, what quick taps do, and the pointer's bob.
#include <gtest/gtest.h>

#include "app/global_ui.h"
#include "app/scene_names.h"
#include "app/tutorial_scene.h"
#include "engine/runtime/scene_canvas.h"
#include "engine/ui/ui.h"
#include "support/screen_app.h"
#include "support/stub_screens.h"
#include "tutorial/pointer.h"

namespace {

using testsupport::ScreenApp;

// A scene built wholly in code: three hidden pages become three steps, and the base class moves
// between them from the shared next and back buttons. Stepping past either end switches to the
// scene named in previousSceneName or nextSceneName. Tests register it by name, wait until it is
// loaded and then reach the live object through `current`.
class TestTutorial : public spl::TutorialScene {
 public:
  // Set at the end of construction and cleared on destruction, so it may be used only while the
  // scene is loaded. A null here also proves that the scene has been destroyed.
  static inline TestTutorial* current = nullptr;

  explicit TestTutorial(engine::Scene& s) : TutorialScene(s) {
    previousSceneName = "TutorialTestBack";
    nextSceneName = "TutorialTestNext";
    engine::Canvas& canvas = engine::CreateSceneCanvas(s, "TutorialTest");
    for (int i = 0; i < 3; ++i) {
      // Pages start hidden, so one becomes visible only when its step shows it. Node names count
      // from 0 and the text from 1: Page0 reads "Seite 1".
      engine::Node& page = engine::ui::Group(canvas, "Page" + std::to_string(i)).Hidden();
      auto card = engine::ui::Panel(page, "Card").At(engine::ui::Anchor::Center).Size(960, 800);
      engine::ui::Label(card, "Text", "Seite " + std::to_string(i + 1), engine::TextStyle::Headline);
      // Steps are pushed in page order, which lets the tests compare stepIndex directly with the
      // number in the page's name.
      steps.push_back(std::make_unique<spl::DefaultTutorialStep>(s, page, engine::ClipReference("Voice/GameSplash/Tutorial")));
    }
    // The hand hangs below the card of Page1, so it is hidden on entry and comes into view after
    // one next.
    auto hand = engine::ui::Label(*canvas.Find("Page1/Card"), "Pointer", "☝", engine::TextStyle::Title)
                    .At(engine::ui::Anchor::Bottom, {0, 100})
                    .Size(200, 200);
    pointer = &s.Make<spl::Pointer>(hand.Get());
    current = this;
  }
  ~TestTutorial() override { current = nullptr; }

  engine::Task<> Start() override {
    // The tests tap the buttons of GlobalUi, not of this scene, so they have to be shown before
    // the base class starts.
    spl::GlobalUi::Instance()->ShowNavigation();
    co_await TutorialScene::Start();
  }

  spl::Pointer* pointer = nullptr;
};

// Call this before creating the ScreenApp, whose firstScene names the scene registered here. Both
// neighbours are stubs, there only so that leaving at either end has somewhere to go.
void RegisterTestTutorial() {
  spl::TutorialScene::Register<TestTutorial>("TutorialTest");
  testsupport::RegisterStubScreen("TutorialTestBack");
  testsupport::RegisterStubScreen("TutorialTestNext");
}

std::string Page(int i) { return "TutorialTest/Page" + std::to_string(i); }

// Which pages a player sees.
std::vector<int> Shown(ScreenApp& app) {
  // Holds every visible page in ascending order. Comparing with {1} therefore also checks that
  // pages 0 and 2 are hidden.
  std::vector<int> shown;
  for (int i = 0; i < 3; ++i)
    if (app.IsShown(Page(i))) shown.push_back(i);
  return shown;
}

const char* kNext = "GlobalUi/Next/NextButton";
const char* kBack = "GlobalUi/Back/BackButton";

}  // namespace

TEST(TutorialScene, ForwardsShowsTheFirstStepAndNextAndBackMoveInBetween) {
  RegisterTestTutorial();
  ScreenApp app({.offline = true, .firstScene = "TutorialTest"});
  ASSERT_TRUE(app.WaitForScene("TutorialTest"));
  EXPECT_EQ(Shown(app), std::vector<int>{0});
  app.Screenshot("tutorial_test_page");
  ASSERT_TRUE(app.Tap(kNext));
  EXPECT_EQ(Shown(app), std::vector<int>{1});
  ASSERT_TRUE(app.Tap(kNext));
  EXPECT_EQ(Shown(app), std::vector<int>{2});
  ASSERT_TRUE(app.Tap(kBack));
  EXPECT_EQ(Shown(app), std::vector<int>{1});
  EXPECT_EQ(app.ActiveScene(), "TutorialTest");
  // Two nexts and one back: 0, 1, 2, 1.
  EXPECT_EQ(TestTutorial::current->stepIndex, 1);
}

TEST(TutorialScene, PastTheEndsTheSceneSwitchesAndLetsGoOfTheButtons) {
  RegisterTestTutorial();
  ScreenApp app({.offline = true, .firstScene = "TutorialTest"});
  ASSERT_TRUE(app.WaitForScene("TutorialTest"));
  ASSERT_TRUE(app.Tap(kBack));  // back on the first step
  ASSERT_TRUE(app.WaitForScene("TutorialTestBack"));
  EXPECT_FALSE(app.Manager().IsForwardsSwitch());
  // The stub has replaced the tutorial, and the destructor has cleared the pointer.
  EXPECT_EQ(TestTutorial::current, nullptr);
  // The button itself still takes the tap, so only a handler left over from the tutorial could
  // change the scene now.
  ASSERT_TRUE(app.Tap(kNext));  // nobody listens any more
  EXPECT_EQ(app.ActiveScene(), "TutorialTestBack");

  // Entered backwards: the last step, moving backwards.
  app.Manager().SwitchActiveScene("TutorialTest", false);
  ASSERT_TRUE(app.WaitForScene("TutorialTest"));
  EXPECT_EQ(Shown(app), std::vector<int>{2});
  // The direction of the switch picks the starting step: index 2 when entered backwards, index 0
  // when entered forwards.
  EXPECT_EQ(TestTutorial::current->stepIndex, 2);
  ASSERT_TRUE(app.Tap(kNext));  // next on the last step
  ASSERT_TRUE(app.WaitForScene("TutorialTestNext"));
  EXPECT_TRUE(app.Manager().IsForwardsSwitch());
}

TEST(TutorialScene, TwoQuickNextsCompleteTheFirstTransition) {
  RegisterTestTutorial();
  ScreenApp app({.offline = true, .firstScene = "TutorialTest"});
  ASSERT_TRUE(app.WaitForScene("TutorialTest"));
  TestTutorial& t = *TestTutorial::current;
  // Calling the handler directly leaves it to the test how many frames run between the two clicks.
  t.OnNextClick();
  app.Driver().RunFrames(3);  // page 0 fading out, page 1 not in yet
  EXPECT_TRUE(app.Find(Page(0))->ActiveSelf());
  // No frame runs between this call and the checks below, so the second click itself must finish
  // the first transition.
  t.OnNextClick();
  // The first transition is over at once: page 0 gone, page 1 fully in
  // (and now fading out towards page 2).
  EXPECT_FALSE(app.Find(Page(0))->ActiveSelf());
  EXPECT_FLOAT_EQ(app.Find(Page(1))->Alpha(), 1.0f);
  // The index moves on at the click and not at the end of the fade: two clicks give 2 while page 1
  // is still fading.
  EXPECT_EQ(t.stepIndex, 2);
  app.Driver().RunSeconds(1);
  EXPECT_EQ(Shown(app), std::vector<int>{2});
}

TEST(Pointer, BobsWhileShownAndRestsWhileHidden) {
  RegisterTestTutorial();
  ScreenApp app({.offline = true, .firstScene = "TutorialTest"});
  ASSERT_TRUE(app.WaitForScene("TutorialTest"));
  engine::Node& hand = TestTutorial::current->pointer->rectTransform;
  // Read while the page is hidden, so it is the undisturbed height that the later samples are
  // measured against.
  const float rest = hand.AnchoredPosition().y;
  app.Driver().RunSeconds(1);  // page 1 is hidden: no bob
  EXPECT_FLOAT_EQ(hand.AnchoredPosition().y, rest);
  ASSERT_TRUE(app.Tap(kNext));
  float lowest = rest, highest = rest;
  // Sampled after every frame, because the extremes lie somewhere within the movement and a single
  // reading at the end would miss them.
  for (int i = 0; i < 60; ++i) {
    app.Driver().RunFrames(1);
    lowest = std::min(lowest, hand.AnchoredPosition().y);
    highest = std::max(highest, hand.AnchoredPosition().y);
  }
  // A frame need not fall exactly on the turning point, hence the tolerance of half a unit.
  EXPECT_NEAR(lowest, rest - spl::Pointer::DISTANCE, 0.5f);
  // `highest` began at rest, so equality means the hand dips below its resting place and never
  // rises above it.
  EXPECT_FLOAT_EQ(highest, rest);
  app.Screenshot("tutorial_test_pointer");
}
