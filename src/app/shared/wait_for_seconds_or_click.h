// wait_for_seconds_or_click.h — a wait that ends after some seconds or at
// the first click of a button, whichever comes first.
//
//   co_await WaitForSecondsOrClick(5, skipButton);
#pragma once
#include "engine/core/signal.h"
#include "engine/core/task.h"
#include "engine/core/time.h"
#include "engine/ui/button.h"

namespace spl {

class WaitForSecondsOrClick : public engine::WaitNode {
 public:
  WaitForSecondsOrClick(double seconds, engine::Button& button)
      : end_(engine::Time::Now() + seconds),
        click_(button.onClick, [this] { end_ = 0; }) {}
  bool Ready() override {
    const bool over = engine::Time::Now() >= end_;
    if (over) click_.Reset();  // the listener goes when the wait ends
    return over;
  }
  // A click comes with a frame of its own.
  double WakeTime() const override { return engine::Time::UnscaledAt(end_); }

 private:
  double end_;
  engine::Connection click_;
};

}  // namespace spl
