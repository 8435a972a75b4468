/*
 * Drives the static SceneManager by hand, frame by frame on a virtual clock, through loading,
 * activation, unloading and restart. The fixture registers small scenes by name; their build
 * functions make counted objects or start tasks, so counters tell what lived, ran and died. A
 * trace listener records what the manager reports, for the tests to compare names and order. Time,
 * scenes and trace are global, so TearDown has to undo what SetUp installed.
 */
#include "engine/scene/scene_manager.h"

#include <gtest/gtest.h>

#include "engine/anim/tweens.h"
#include "engine/core/trace.h"

using namespace engine;

namespace {

// Counts its living instances: the constructor adds one, the destructor takes one off.
struct Counter {
  static inline int alive = 0;
  Counter() { ++alive; }
  ~Counter() { --alive; }
};

class Scenes : public ::testing::Test {
 protected:
  void SetUp() override {
    Time::Reset();
    Time::SetVirtualStep(1.0 / 60);
    SceneManager::Register("Base", [](Scene& s) { s.Make<Counter>(); });
    SceneManager::Register("Menu", [this](Scene& s) {
      s.Make<Counter>();
      ++built;
      s.Tasks().Start(Forever(&menuTicks));
    });
    SceneManager::Register("Overlay", [](Scene&) {});
    SceneManager::SetBaseScene("Base");
    Trace::SetListener([this](const nlohmann::json& j) { trace.push_back(j); });
  }
  void TearDown() override {
    // The listener holds this fixture's address, so it must go before the fixture does. Going
    // first also keeps whatever Shutdown reports out of trace.
    Trace::SetListener(nullptr);
    SceneManager::Shutdown();
    Time::SetVirtualStep(0);
  }
  // The manager updates before the tasks tick. An unload asked for between frames thus ends a
  // scene before its tasks get another turn, and one asked for by a task waits for the next frame.
  void Frame() {
    Time::Advance();
    SceneManager::Update();
    TaskScheduler::Tick();
  }
  static Task<> Forever(int* ticks) {
    for (;;) {
      ++*ticks;
      co_await NextFrame();
    }
  }
  Scene* LoadNow(const std::string& name) {
    auto load = SceneManager::Load(name);
    while (!load.IsDone()) Frame();
    return load.GetScene();
  }
  std::vector<std::string> Events(const std::string& ev) {
    std::vector<std::string> out;
    for (auto& j : trace)
      if (j["ev"] == ev) out.push_back(j["scene"]);
    return out;
  }

  int built = 0, menuTicks = 0;
  std::vector<nlohmann::json> trace;
  TaskRunner runner;
};

}  // namespace

TEST_F(Scenes, HeldLoadStaysAtNinetyPercentUntilActivationIsAllowed) {
  auto load = SceneManager::Load("Menu", {.forwards = false, .overlay = false});
  load.SetAllowActivation(false);
  EXPECT_FLOAT_EQ(load.Progress(), 0);
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_FLOAT_EQ(load.Progress(), 0.9f);
  EXPECT_FALSE(load.IsDone());
  EXPECT_EQ(built, 0);
  load.SetAllowActivation(true);
  Frame();
  EXPECT_TRUE(load.Succeeded());
  EXPECT_EQ(built, 1);
  EXPECT_EQ(SceneManager::FindLoaded("Menu"), load.GetScene());
  ASSERT_FALSE(trace.empty());
  EXPECT_EQ(trace[0]["ev"], "scene.load");
  EXPECT_EQ(trace[0]["forwards"], false);
}

TEST_F(Scenes, CancellingTheAwaitingTaskCancelsTheLoad) {
  auto loader = [](int* stage) -> Task<> {
    auto load = SceneManager::Load("Menu");
    load.SetAllowActivation(false);
    *stage = 1;
    co_await load;
    *stage = 2;
  };
  int stage = 0;
  runner.Start(loader(&stage));
  Frame();
  // Destroys the loader while it waits at co_await. The held load is cancelled with it, so five
  // more frames neither build the scene nor resume the loader, and stage stays at 1.
  runner.StopAll();
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(stage, 1);
  EXPECT_EQ(built, 0);
  EXPECT_EQ(SceneManager::FindLoaded("Menu"), nullptr);
}

TEST_F(Scenes, UnloadEndsTheScenesTasksAndObjectsAndIsReported) {
  Scene* base = LoadNow("Base");
  Scene* menu = LoadNow("Menu");
  ASSERT_TRUE(menu);
  EXPECT_EQ(Counter::alive, 2);
  Frame();
  // Taken before the unload. In the next Frame() the update removes the scene ahead of the task
  // tick, so this number must not grow even by one.
  const int ticks = menuTicks;
  std::vector<std::string> unloaded;
  Connection c(SceneManager::SceneUnloaded(), [&](const std::string& n) { unloaded.push_back(n); });
  auto unload = SceneManager::Unload(menu);
  EXPECT_FALSE(unload.IsDone());
  Frame();
  EXPECT_TRUE(unload.IsDone());
  EXPECT_EQ(Counter::alive, 1);
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(menuTicks, ticks);  // the scene's task never ran again
  EXPECT_EQ(unloaded, std::vector<std::string>{"Menu"});
  EXPECT_EQ(SceneManager::Count(), 1);
  EXPECT_EQ(SceneManager::At(0), base);
  EXPECT_EQ(Events("scene.unload"), std::vector<std::string>{"Menu"});
}

TEST_F(Scenes, ASceneTakesItsAnimationsWithIt) {
  float value = 0;
  // The tween lasts 10 seconds and the test covers 60 frames of 1/60, one second in all. It cannot
  // have ended by itself, so a value that stops changing shows that the owner's end stopped it.
  SceneManager::Register("Animated", [&value](Scene& s) { Tweens::To(&value, 100.0f, 10.0).SetOwner(&s); });
  Scene* scene = LoadNow("Animated");
  for (int i = 0; i < 30; ++i) {
    Frame();
    Tweens::Update();
  }
  const float during = value;
  EXPECT_GT(during, 0);
  SceneManager::Unload(scene);
  for (int i = 0; i < 30; ++i) {
    Frame();
    Tweens::Update();
  }
  EXPECT_EQ(value, during);
}

TEST_F(Scenes, ASceneMayAskForItsOwnUnload) {
  bool after = false;
  SceneManager::Register("SelfClosing", [&after](Scene& s) {
    auto t = [](Scene* self, bool* flag) -> Task<> {
      co_await NextFrame();
      SceneManager::Unload(self);
      *flag = true;  // runs on: the unload happens in the next frame
      co_await NextFrame();
      *flag = false;
    };
    s.Tasks().Start(t(&s, &after));
  });
  LoadNow("SelfClosing");
  for (int i = 0; i < 4; ++i) Frame();
  // True proves two things: the task went on past its own Unload call, and it was not resumed
  // after the second wait, which would have set the flag back to false.
  EXPECT_TRUE(after);
  EXPECT_EQ(SceneManager::FindLoaded("SelfClosing"), nullptr);
}

TEST_F(Scenes, RestartUnloadsEverythingAndLoadsTheBaseSceneAfresh) {
  Scene* base = LoadNow("Base");
  SceneManager::SetActive(base);
  LoadNow("Menu");
  LoadNow("Overlay");
  EXPECT_EQ(Counter::alive, 2);
  SceneManager::RequestRestart();
  Frame();
  EXPECT_EQ(SceneManager::Count(), 1);
  EXPECT_EQ(SceneManager::At(0)->Name(), "Base");
  EXPECT_EQ(SceneManager::Active(), SceneManager::At(0));
  EXPECT_EQ(Counter::alive, 1);  // the old base scene's objects died, a new one was built
  // Reported in reverse order of loading, the last scene first.
  EXPECT_EQ(Events("scene.unload"), (std::vector<std::string>{"Overlay", "Menu", "Base"}));
}

TEST_F(Scenes, UnknownSceneFailsAtOnce) {
  auto load = SceneManager::Load("Nirgendwo");
  EXPECT_TRUE(load.IsDone());
  EXPECT_FALSE(load.Succeeded());
}

// What a screen's start task makes belongs to that screen, even while
// another scene is the active one (the screen is built before it is shown).
TEST_F(Scenes, CurrentIsTheSceneWhoseTaskRunsElseTheActiveOne) {
  std::vector<Scene*> seen;
  SceneManager::Register("Screen", [&seen](Scene& s) {
    // The lambda object is a temporary that dies with this statement, while the coroutine lives
    // on. The pointer is therefore a parameter, copied into the coroutine's frame; a capture would
    // dangle after the first wait.
    s.Tasks().Start([](std::vector<Scene*>* out) -> Task<> {
      out->push_back(SceneManager::Current());  // while being built
      co_await NextFrame();
      out->push_back(SceneManager::Current());
      co_await [](std::vector<Scene*>* o) -> Task<> {  // a task it awaits
        o->push_back(SceneManager::Current());
        co_return;
      }(out);
    }(&seen));
  });
  Scene* base = LoadNow("Base");
  SceneManager::SetActive(base);
  auto load = SceneManager::Load("Screen", {.forwards = true, .overlay = true});
  while (!load.IsDone()) Frame();
  Scene* screen = load.GetScene();
  ASSERT_TRUE(screen);
  // Makes the active scene differ from the one whose task runs, so the later entries can tell the
  // two apart.
  SceneManager::SetActive(base);
  for (int i = 0; i < 3; ++i) Frame();
  ASSERT_EQ(seen.size(), 3u);
  for (Scene* s : seen) EXPECT_EQ(s, screen);
  EXPECT_EQ(SceneManager::Current(), base);  // outside any task
  EXPECT_EQ(TaskRunner::Running(), nullptr);
}
