// Runs a task to its end with a real-time frame loop (for tests that wait on
// files or loopback HTTP).
#pragma once
#include <chrono>
#include <optional>
#include <thread>

#include "engine/core/task.h"
#include "engine/net/http.h"
#include "engine/core/time.h"

namespace testing_support {

template <typename T>
engine::Task<> StoreResult(engine::Task<T> task, std::optional<T>* out) {
  *out = co_await std::move(task);
}

// Frames until the task ends (at most `limit`); nullopt when it did not.
template <typename T>
std::optional<T> RunTask(engine::Task<T> task, int* frames = nullptr,
                         std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  std::optional<T> out;
  engine::TaskRunner runner;
  runner.Start(StoreResult(std::move(task), &out));
  const auto end = std::chrono::steady_clock::now() + limit;
  int n = 0;
  while (!out && std::chrono::steady_clock::now() < end) {
    engine::Time::Advance(0.001);
    engine::Http::Update();
    engine::TaskScheduler::Tick();
    ++n;
    if (!out) std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  if (frames) *frames = n;
  return out;
}

}  // namespace testing_support
