/*
 * Drives coroutine tasks frame by frame on a virtual clock and checks when they resume, how values
 * come back from awaited tasks, and what cancellation destroys. A runner starts a task, which runs
 * at once up to its first wait; after that it moves on only when a frame advances the time and
 * ticks the scheduler. The fixture makes each frame 0.1 s long, so waits can be counted in frames
 * without sleeping.
 */
#include "engine/core/task.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

struct Clock : ::testing::Test {
  void SetUp() override {
    Time::Reset();
    Time::SetVirtualStep(0.1);
  }
  void TearDown() override { Time::SetVirtualStep(0); }
  // One frame: advance the clock, then resume due tasks.
  void Frame() {
    // Time moves first, so a wait that runs out in this frame is seen by the tick that follows.
    Time::Advance();
    TaskScheduler::Tick();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
};

// The log is held by reference and must outlive the task; the name is taken by value and lives in
// the coroutine frame.
Task<> WaitThenLog(std::vector<std::string>& log, double s, std::string name) {
  log.push_back(name + ":start");
  co_await WaitForSeconds(s);
  // Logs the time in rounded tenths, so that small errors from adding up 0.1 do not show: 0.5 s
  // gives 5.
  log.push_back(name + ":end@" + std::to_string(static_cast<int>(Time::Now() * 10 + 0.5)));
}

Task<int> Answer(double s) {
  co_await WaitForSeconds(s);
  co_return 42;
}

// Sets a flag when its frame is destroyed: shows that cancellation runs destructors.
struct Sentinel {
  bool* destroyed;
  ~Sentinel() { *destroyed = true; }
};

Task<> Guarded(bool* destroyed, bool* resumed) {
  Sentinel s{destroyed};
  co_await WaitForSeconds(1.0);
  *resumed = true;
}

// Shares the resumed flag with the awaited task, so either of them running on after a cancel would
// set it.
Task<> Outer(bool* innerDestroyed, bool* resumed) {
  co_await Guarded(innerDestroyed, resumed);
  *resumed = true;
}

}  // namespace

TEST_F(Clock, StartRunsToFirstWaitAndResumesWhenTimeIsUp) {
  TaskRunner runner;
  std::vector<std::string> log;
  runner.Start(WaitThenLog(log, 0.5, "a"));
  ASSERT_EQ(log, std::vector<std::string>{"a:start"});
  // Four frames make 0.4 s, short of the 0.5 s wait; the fifth reaches it.
  Frames(4);
  EXPECT_EQ(log.size(), 1u);
  Frame();
  EXPECT_EQ(log.back(), "a:end@5");
  EXPECT_EQ(runner.Count(), 0u);
}

TEST_F(Clock, AwaitedTaskReturnsItsValue) {
  TaskRunner runner;
  int got = 0;
  // The pointer is a parameter, not a capture: parameters are copied into the coroutine frame,
  // while captures would stay in the lambda object. The other lambdas here do the same.
  auto outer = [](int* out) -> Task<> { *out = co_await Answer(0.2); };
  runner.Start(outer(&got));
  Frame();
  EXPECT_EQ(got, 0);
  Frame();
  EXPECT_EQ(got, 42);
}

TEST_F(Clock, ZeroWaitAndNextFrameNeverEndInTheSameFrame) {
  TaskRunner runner;
  int steps = 0;
  auto loop = [](int* n) -> Task<> {
    for (;;) {
      ++*n;
      co_await WaitForSeconds(0);
    }
  };
  runner.Start(loop(&steps));
  EXPECT_EQ(steps, 1);
  Frames(3);
  // One step from Start and one from each of the three frames.
  EXPECT_EQ(steps, 4);
}

TEST_F(Clock, CancelledTaskNeverResumesAndItsAwaitedChildDies) {
  bool destroyed = false, resumed = false;
  {
    TaskRunner runner;
    auto h = runner.Start(Outer(&destroyed, &resumed));
    Frames(3);
    EXPECT_TRUE(h.IsRunning());
    runner.StopAll();
    EXPECT_FALSE(h.IsRunning());
    EXPECT_TRUE(destroyed);
    // Twenty frames are 2 s, well past the 1 s wait, so a task still scheduled would have resumed.
    Frames(20);
  }
  EXPECT_FALSE(resumed);
}

TEST_F(Clock, DestroyingTheRunnerCancelsItsTasks) {
  bool destroyed = false, resumed = false;
  auto runner = std::make_unique<TaskRunner>();
  auto h = runner->Start(Guarded(&destroyed, &resumed));
  // The handle outlives its runner and must still answer, with false.
  runner.reset();
  EXPECT_TRUE(destroyed);
  EXPECT_FALSE(h.IsRunning());
  Frames(20);
  EXPECT_FALSE(resumed);
}

TEST_F(Clock, TaskThatStopsItsOwnRunnerEndsAtItsNextWait) {
  TaskRunner runner;
  int after = 0;
  auto selfStop = [](TaskRunner* r, int* n) -> Task<> {
    co_await NextFrame();
    r->StopAll();
    ++*n;  // still runs: the task is stopped at its next wait
    co_await NextFrame();
    ++*n;
  };
  runner.Start(selfStop(&runner, &after));
  Frames(5);
  EXPECT_EQ(after, 1);
  EXPECT_EQ(runner.Count(), 0u);
}

TEST_F(Clock, AwaitingAHandleWaitsForThatTask) {
  TaskRunner a, b;
  std::vector<std::string> log;
  TaskHandle first = a.Start(WaitThenLog(log, 0.3, "first"));
  auto second = [](TaskHandle h, std::vector<std::string>* l) -> Task<> {
    co_await h;
    l->push_back("second");
  };
  b.Start(second(first, &log));
  Frames(2);
  EXPECT_EQ(log.size(), 1u);
  Frame();  // runner a resumes first, so b sees the task over in the same frame
  EXPECT_EQ(log, (std::vector<std::string>{"first:start", "first:end@3", "second"}));
}

TEST_F(Clock, GameTimeWaitsFollowTheTimeScaleRealtimeWaitsDoNot) {
  TaskRunner runner;
  bool game = false, real = false;
  auto g = [](bool* f) -> Task<> { co_await WaitForSeconds(0.5); *f = true; };
  auto r = [](bool* f) -> Task<> { co_await WaitForSecondsRealtime(0.5); *f = true; };
  Time::SetTimeScale(0.5);
  runner.Start(g(&game));
  runner.Start(r(&real));
  // At scale 0.5 a frame adds 0.1 s of real time but 0.05 s of game time. After five frames that
  // is 0.5 s against 0.25 s; the game wait needs ten.
  Frames(5);
  EXPECT_TRUE(real);
  EXPECT_FALSE(game);
  Frames(5);
  EXPECT_TRUE(game);
}

TEST_F(Clock, WaitUntilChecksEachFrame) {
  TaskRunner runner;
  int value = 0;
  bool done = false;
  auto t = [](int* v, bool* d) -> Task<> {
    co_await WaitUntil([v] { return *v >= 3; });
    *d = true;
  };
  runner.Start(t(&value, &done));
  // The value rises after each frame, so these three checks see 0, 1 and 2. Only the fourth frame
  // finds 3.
  for (int i = 0; i < 3; ++i) {
    Frame();
    EXPECT_FALSE(done);
    ++value;
  }
  Frame();
  EXPECT_TRUE(done);
}
