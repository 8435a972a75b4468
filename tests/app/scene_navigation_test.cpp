/*
 * Runs scene switches, overlays, cancellation and the fallback for missing scenes against the real
 * scene manager, with registered scenes that build nothing. Each test starts a navigation task on
 * the fixture's runner and steps frames by hand, then looks at the active scene and the number of
 * loaded ones. "Base" stays loaded below the screens, so a count of 2 means Base and one screen.
 */
#include "app/scene_navigation.h"

#include <gtest/gtest.h>

#include "engine/scene/scene_manager.h"

using namespace spl;
using engine::Scene;
using engine::SceneManager;

namespace {

class Navigation : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Time::Reset();
    // A fixed step per frame makes the tests independent of the machine's speed.
    engine::Time::SetVirtualStep(1.0 / 60);
    SceneManager::Register("Base", [](Scene&) {});
    for (const char* name : {"Dashboard", "GameSelection", "Event"})
      SceneManager::Register(name, [this, name](Scene&) {
        // Recorded while the scene is being built, because that is when a screen has to know its
        // direction; a check after the switch would not prove it.
        seenDirection[name] = SceneNavigation::IsForwardsSwitch();
      });
    Run(SceneNavigation::LoadScene("Base", false));
  }
  void TearDown() override {
    SceneManager::Shutdown();
    engine::Time::SetVirtualStep(0);
  }
  void Frame() {
    // Time moves first, so that the scenes and the tasks of this frame see the same new time.
    engine::Time::Advance();
    SceneManager::Update();
    engine::TaskScheduler::Tick();
  }
  void Run(engine::Task<> t) {
    auto h = runner.Start(std::move(t));
    // Bounded, so that a task that hangs fails the assertion below after 100 frames and does not
    // block the test run.
    for (int i = 0; i < 100 && h.IsRunning(); ++i) Frame();
    ASSERT_FALSE(h.IsRunning());
  }
  std::string Active() { return SceneManager::Active() ? SceneManager::Active()->Name() : ""; }

  engine::TaskRunner runner;
  std::map<std::string, bool> seenDirection;
};

}  // namespace

TEST_F(Navigation, NewSceneSeesTheDirectionOfTheSwitch) {
  Run(SceneNavigation::SwitchActiveScene("Dashboard", true, nullptr, nullptr));
  EXPECT_EQ(Active(), "Dashboard");
  EXPECT_TRUE(seenDirection["Dashboard"]);
  bool actionRan = false;
  Run(SceneNavigation::SwitchActiveScene("GameSelection", false, nullptr, [&] {
    actionRan = true;
    EXPECT_EQ(SceneManager::FindLoaded("Dashboard"), nullptr);  // runs between unload and load
  }));
  EXPECT_TRUE(actionRan);
  EXPECT_EQ(Active(), "GameSelection");
  EXPECT_FALSE(seenDirection["GameSelection"]);
  // Base and GameSelection; the Dashboard was replaced, not covered.
  EXPECT_EQ(SceneManager::Count(), 2);
}

TEST_F(Navigation, SwitchWaitsForTheHideAnimation) {
  Run(SceneNavigation::LoadScene("Dashboard", false));
  bool hidden = false;
  auto h = runner.Start(SceneNavigation::SwitchActiveScene("GameSelection", true, [&] { return hidden; }, nullptr));
  // The predicate still says false, so ten frames must not move the switch past its wait.
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(Active(), "Dashboard");
  hidden = true;
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(Active(), "GameSelection");
}

TEST_F(Navigation, ClosingAnOverlayReturnsToTheScreenUnderneath) {
  Run(SceneNavigation::LoadScene("Dashboard", false));
  Run(SceneNavigation::LoadScene("Event"));
  EXPECT_EQ(Active(), "Event");
  // No scene is named here: the one left on top, Dashboard, has to become active by itself.
  Run(SceneNavigation::UnloadActiveScene(nullptr));
  EXPECT_EQ(Active(), "Dashboard");
  EXPECT_EQ(SceneManager::Count(), 2);
}

TEST_F(Navigation, CancelledSwitchNeverLoadsItsScene) {
  Run(SceneNavigation::LoadScene("Dashboard", false));
  bool hidden = false;
  runner.Start(SceneNavigation::SwitchActiveScene("GameSelection", true, [&] { return hidden; }, nullptr));
  // Lets the switch get into its wait, so that the cancellation hits a task already under way.
  Frame();
  runner.StopAll();  // what Quit does with GameManager's tasks
  // Would release the wait if the task were still alive.
  hidden = true;
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(SceneManager::FindLoaded("GameSelection"), nullptr);
  Run(SceneNavigation::UnloadAllAboveBase());
  EXPECT_EQ(SceneManager::Count(), 1);
  EXPECT_EQ(Active(), "Base");
}

TEST_F(Navigation, ASwitchToAMissingScreenGoesBackToTheMenuOrElseTheLeftScreen) {
  std::vector<std::string> missing;
  engine::Connection told(SceneNavigation::MissingScene(), [&](const std::string& s) { missing.push_back(s); });
  SceneNavigation::SetFallbackScene("Dashboard");
  Run(SceneNavigation::SwitchActiveScene("GameSelection", true, nullptr, nullptr));
  Run(SceneNavigation::SwitchActiveScene("NoSuchScreen", true, nullptr, nullptr));
  EXPECT_EQ(Active(), "Dashboard");
  // The switch asked for forwards (true), yet the fallback scene must see false.
  EXPECT_FALSE(seenDirection["Dashboard"]);  // as if entered backwards
  EXPECT_EQ(missing, std::vector<std::string>{"NoSuchScreen"});
  EXPECT_EQ(SceneManager::Count(), 2);

  // Without a menu the left screen comes back.
  SceneNavigation::SetFallbackScene("NoMenuEither");
  // Dashboard is active before and after this switch, so its name alone proves nothing. With the
  // map emptied, an entry can only come from building the scene again.
  seenDirection.clear();
  Run(SceneNavigation::SwitchActiveScene("NoSuchScreen", true, nullptr, nullptr));
  EXPECT_EQ(Active(), "Dashboard");
  ASSERT_TRUE(seenDirection.count("Dashboard"));  // loaded anew
  EXPECT_EQ(SceneManager::Count(), 2);
  // The fallback is static and would carry over into later tests.
  SceneNavigation::SetFallbackScene("");
}
