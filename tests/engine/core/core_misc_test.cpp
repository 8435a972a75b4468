/*
 * Exercises the random generator, signals, per-frame callbacks and trace lines. These keep lists
 * of callbacks or a seed that outlive a single call, so the tests concentrate on order and on
 * callbacks that remove themselves or others while being called. Most record each call in a local
 * vector and compare the whole sequence at the end.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/frame_updates.h"
#include "engine/core/random.h"
#include "engine/core/signal.h"
#include "engine/core/trace.h"

using namespace engine;

TEST(Random, SeedReplaysAndRangesHoldTheirBounds) {
  Random::Seed(7);
  std::vector<int> first;
  for (int i = 0; i < 50; ++i) first.push_back(Random::Range(0, 10));
  Random::Seed(7);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(Random::Range(0, 10), first[i]);

  // The upper bound is excluded, so Range(-2, 3) can give -2, -1, 0, 1 and 2. With 2000 draws,
  // missing one of the five is practically impossible.
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    int v = Random::Range(-2, 3);
    ASSERT_GE(v, -2);
    ASSERT_LT(v, 3);
    seen.insert(v);
    float f = Random::Value();
    ASSERT_GE(f, 0.0f);
    ASSERT_LE(f, 1.0f);
  }
  EXPECT_EQ(seen.size(), 5u);
  // An empty range gives its lower bound back.
  EXPECT_EQ(Random::Range(4, 4), 4);
}

TEST(Signal, ListenersMayDisconnectDuringEmit) {
  Signal<int> s;
  std::vector<int> calls;
  // Declared ahead of the first listener, which captures it by reference and so sees the id
  // assigned further down.
  Signal<int>::Id second = 0;
  s.Connect([&](int v) {
    calls.push_back(v);
    s.Disconnect(second);  // removed before its turn: not called
  });
  second = s.Connect([&](int v) { calls.push_back(v * 10); });
  s.Connect([&](int v) { calls.push_back(v * 100); });
  s.Emit(1);
  EXPECT_EQ(calls, (std::vector<int>{1, 100}));
  EXPECT_EQ(s.Count(), 2u);
  {
    Connection c(s, [&](int v) { calls.push_back(-v); });
    s.Emit(2);
  }
  s.Emit(3);
  // Emit(2) adds 2, 200 and -2, the last from the scoped connection. That one is gone by Emit(3),
  // which adds only 3 and 300. The first listener disconnects the same id each time, so repeating
  // it must do no harm.
  EXPECT_EQ(calls, (std::vector<int>{1, 100, 2, 200, -2, 3, 300}));
}

TEST(FrameUpdates, LateRunsAfterUpdatesAndRemovalStopsCalls) {
  std::vector<std::string> order;
  auto late = FrameUpdates::Add(UpdatePhase::Late, [&] { order.push_back("late"); });
  auto a = FrameUpdates::Add(UpdatePhase::Update, [&] { order.push_back("a"); });
  // Declared separately because the callback has to reach its own subscription.
  UpdateSubscription b;
  b = FrameUpdates::Add(UpdatePhase::Update, [&] {
    order.push_back("b");
    b.Reset();  // removes itself while running
  });
  for (int i = 0; i < 2; ++i) {
    FrameUpdates::Run(UpdatePhase::Update);
    FrameUpdates::Run(UpdatePhase::Late);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "late", "a", "late"}));
}

TEST(Trace, LinesCarryTimeFrameAndFields) {
  std::vector<nlohmann::json> lines;
  Trace::SetListener([&](const nlohmann::json& j) { lines.push_back(j); });
  Trace::Emit("scene.active", {{"scene", "Dashboard"}});
  // The listener refers to the local vector, so it must be removed before the test returns.
  Trace::SetListener(nullptr);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["ev"], "scene.active");
  EXPECT_EQ(lines[0]["scene"], "Dashboard");
  EXPECT_TRUE(lines[0].contains("t"));
  EXPECT_TRUE(lines[0].contains("f"));
}

TEST(Trace, WatchersSeeEveryLineBesideTheListenerAndMayLeaveWhileTold) {
  std::vector<std::string> heard;
  Trace::SetListener([&](const nlohmann::json& j) { heard.push_back("listener " + j["ev"].get<std::string>()); });
  int once = 0;
  // The watcher reads its id through the reference when it is called, by which time the assignment
  // is done.
  once = Trace::AddWatcher([&](const nlohmann::json& j) {
    heard.push_back("once " + j["ev"].get<std::string>());
    Trace::RemoveWatcher(once);
  });
  const int always = Trace::AddWatcher([&](const nlohmann::json& j) { heard.push_back("always " + j["ev"].get<std::string>()); });
  Trace::Emit("a");
  Trace::Emit("b");
  Trace::RemoveWatcher(always);
  Trace::RemoveWatcher(12345);  // unknown: nothing happens
  Trace::Emit("c");
  Trace::SetListener(nullptr);
  // Removing "once" during line "a" must not make "always" miss that line.
  EXPECT_EQ(heard, (std::vector<std::string>{"listener a", "once a", "always a", "listener b", "always b", "listener c"}));
  EXPECT_FALSE(Trace::IsOn());
}
