// wait_for_seconds_idle.h — a wait that ends after a period without input.
//
//   co_await WaitForSecondsIdle(10);   // 10 s in which nobody touched anything
//
// The end time is the game time at creation plus `seconds`. Every frame the
// wait checks whether any key, mouse button or finger is down
// (engine::Input::AnyDown); if so the period starts again from now.
// `UpdateEndTime()` restarts the period by hand. It ends only after
// `seconds` of game time without input (idle reminders wait with it).
#pragma once
#include "engine/core/task.h"
#include "engine/core/time.h"
#include "engine/runtime/input.h"

namespace spl {

class WaitForSecondsIdle : public engine::WaitNode {
 public:
  explicit WaitForSecondsIdle(double seconds) : seconds_(seconds) { UpdateEndTime(); }

  void UpdateEndTime() { end_ = engine::Time::Now() + seconds_; }

  bool Ready() override {
    if (engine::Input::AnyDown()) {
      UpdateEndTime();
      return false;
    }
    return engine::Time::Now() + 1e-9 >= end_;
  }
  // While something is held down the period restarts in every frame.
  double WakeTime() const override { return engine::Input::AnyDown() ? 0 : engine::Time::UnscaledAt(end_); }

 private:
  double seconds_;
  double end_ = 0;
};

}  // namespace spl
