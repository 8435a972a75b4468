// Shared set-up of the animation tests: a virtual clock of 0.1 s frames and
// a clean animation service.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/tweens.h"
#include "engine/core/task.h"
#include "engine/core/time.h"

namespace anim_test {

struct AnimTest : ::testing::Test {
  void SetUp() override {
    engine::Tweens::KillAll();
    engine::Tweens::SetDefaultEase(engine::Ease::OutQuad);
    engine::Time::Reset();
    engine::Time::SetVirtualStep(0.1);
  }
  void TearDown() override {
    engine::Tweens::KillAll();
    engine::Time::SetVirtualStep(0);
    engine::Time::Reset();
  }
  // One frame as the frame loop runs it: clock, tasks, animations.
  static void Frame() {
    engine::Time::Advance();
    engine::TaskScheduler::Tick();
    engine::Tweens::Update();
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  static int Now() { return static_cast<int>(engine::Time::Frame()); }

  // Callbacks note "name@frame".
  std::vector<std::string> log;
  std::function<void()> Note(std::string name) {
    return [this, name] { log.push_back(name + "@" + std::to_string(Now())); };
  }
};

}  // namespace anim_test
