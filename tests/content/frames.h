// Runs a task to its end with a real-time frame loop that also advances the
// HTTP client, calling `eachFrame` after every frame.
#pragma once
#include <chrono>
#include <functional>

#include "engine/core/task.h"
#include "engine/core/time.h"
#include "engine/net/http.h"

namespace testing_support {

inline engine::Task<> MarkDone(engine::Task<> task, bool* done) {
  co_await std::move(task);
  *done = true;
}

// True when the task finished within `limit`.
inline bool RunFrames(engine::Task<> task, const std::function<void()>& eachFrame = {},
                      std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  bool done = false;
  engine::TaskRunner runner;
  runner.Start(MarkDone(std::move(task), &done));
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done && std::chrono::steady_clock::now() < end) {
    engine::Time::Advance(1.0 / 60);
    engine::Http::Update();
    engine::TaskScheduler::Tick();
    if (eachFrame) eachFrame();
    if (!done) engine::Http::WaitForActivity(1);
  }
  return done;
}

}  // namespace testing_support
