// task.h — stepwise tasks: work that spans frames, written as C++20 coroutines.
//
//   engine::Task<> FadeAndGo(Panel& p) {
//     co_await engine::WaitForSeconds(0.5);      // game time
//     co_await SomeOtherTask();                  // runs inside this one
//     co_await engine::WaitUntil([&] { return p.alpha == 0; });
//   }
//   runner.Start(FadeAndGo(panel));
//
// A `Task<T>` does nothing until it is started by a `TaskRunner` or awaited by
// another task. `Start` runs the task at once up to its first wait, like a
// function call; after that the scheduler resumes it in the frame in which
// its wait is over. A wait never ends in the frame in which it began, so a
// loop of waits cannot spin within one frame.
//
// Ownership and cancellation: every task belongs to one runner (a scene's, or
// a manager's). `TaskRunner::StopAll`, `TaskHandle::Stop` or the runner's
// destruction cancel tasks mid-wait: the coroutine frame is destroyed, which
// runs the destructors of its locals — including the task it awaits, a scene
// load or an HTTP transfer in flight, which cancel themselves that way. A
// cancelled task never resumes. A task that stops itself (or its runner)
// while it runs goes on until its next wait and is destroyed there.
//
// Everything runs on the main thread; `TaskScheduler::Tick` is called once a
// frame by the frame loop (or by a test).
//
// Sleeping: the frame loop sleeps while nothing happens, so every wait says
// when it may end by itself (`WaitNode::WakeTime`): a time span at its end,
// a condition every CONDITION_POLL_SECONDS (and in every frame that runs for
// another reason: a frame in which a task resumed is always followed by
// another), a wait for another task or an animation never (those end in
// frames that run anyway). A wait type that says nothing is asked in every
// frame, as before.
#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/time.h"

namespace engine {

class TaskRunner;
class WaitNode;

// What `WaitNode::WakeTime` returns for a wait that only something else
// ends (input, another task, an animation: each runs frames of its own).
inline constexpr double WAKE_NEVER = std::numeric_limits<double>::infinity();
// How often a condition (WaitUntil, WaitWhile) is asked while nothing else
// runs frames: a condition may look at something outside the frame loop.
inline constexpr double CONDITION_POLL_SECONDS = 0.1;

namespace detail {

// One started task: its outermost coroutine and what it waits on now.
struct TaskRecord {
  std::coroutine_handle<> root;
  WaitNode* wait = nullptr;            // the leaf wait of the innermost coroutine
  std::coroutine_handle<> waiting;     // the coroutine that waits on it
  TaskRunner* runner = nullptr;        // null once the runner is gone
  bool done = false;
  bool cancelled = false;
  bool running = false;
};

struct PromiseBase {
  TaskRecord* record = nullptr;
  std::coroutine_handle<> continuation;  // the task that awaits this one, if any

  std::suspend_always initial_suspend() noexcept { return {}; }
  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    template <typename P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
      PromiseBase& p = h.promise();
      if (p.continuation) return p.continuation;
      if (p.record) p.record->done = true;
      return std::noop_coroutine();
    }
    void await_resume() noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }
  void unhandled_exception() noexcept { std::terminate(); }
};

template <typename T>
struct ValuePromise : PromiseBase {
  std::optional<T> value;
  template <typename U>
  void return_value(U&& v) { value.emplace(std::forward<U>(v)); }
};
template <>
struct ValuePromise<void> : PromiseBase {
  void return_void() noexcept {}
};

std::uint64_t CurrentTick();

}  // namespace detail

// A coroutine that runs over several frames; move-only, owns its frame.
template <typename T = void>
class [[nodiscard]] Task {
 public:
  struct promise_type : detail::ValuePromise<T> {
    Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  explicit Task(Handle h) : h_(h) {}
  Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Task& operator=(Task&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() {
    if (h_) h_.destroy();
  }

  bool Valid() const { return static_cast<bool>(h_); }
  Handle Release() { return std::exchange(h_, {}); }

  // Awaiting a task runs it inside the awaiting one.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
  template <typename P>
  std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
    h_.promise().record = parent.promise().record;
    h_.promise().continuation = parent;
    return h_;
  }
  T await_resume() {
    if constexpr (!std::is_void_v<T>) return std::move(*h_.promise().value);
  }

 private:
  Handle h_;
};

// Base of everything a task can wait on. `Ready` is polled once per frame.
class WaitNode {
 public:
  virtual ~WaitNode() = default;
  virtual bool Ready() = 0;

  bool await_ready() const noexcept { return false; }
  template <typename P>
  void await_suspend(std::coroutine_handle<P> h) noexcept {
    suspendTick_ = detail::CurrentTick();
    OnSuspend();
    detail::TaskRecord* rec = h.promise().record;
    rec->wait = this;
    rec->waiting = h;
  }
  void await_resume() const noexcept {}

  // Called when the wait begins (for example to note the start time).
  virtual void OnSuspend() {}
  // The earliest unscaled time (Time::Unscaled()) at which `Ready` may turn
  // true by itself, asked after every frame: 0 (the default) means at the
  // next frame, WAKE_NEVER only when something else ends the wait.
  virtual double WakeTime() const { return 0; }
  std::uint64_t SuspendTick() const { return suspendTick_; }

 private:
  std::uint64_t suspendTick_ = 0;
};

// Waits for `seconds` of game time (scaled).
class WaitForSeconds : public WaitNode {
 public:
  explicit WaitForSeconds(double seconds) : seconds_(seconds) {}
  void OnSuspend() override { end_ = Time::Now() + seconds_; }
  bool Ready() override { return Time::Now() + 1e-9 >= end_; }
  double WakeTime() const override { return Time::UnscaledAt(end_); }

 private:
  double seconds_;
  double end_ = 0;
};

// Waits for `seconds` of unscaled time.
class WaitForSecondsRealtime : public WaitNode {
 public:
  explicit WaitForSecondsRealtime(double seconds) : seconds_(seconds) {}
  void OnSuspend() override { end_ = Time::Unscaled() + seconds_; }
  bool Ready() override { return Time::Unscaled() + 1e-9 >= end_; }
  double WakeTime() const override { return end_; }

 private:
  double seconds_;
  double end_ = 0;
};

// Waits for the next frame.
class NextFrame : public WaitNode {
 public:
  bool Ready() override { return true; }
};

// Waits until `condition()` is true (checked from the next frame on).
template <typename F>
class WaitUntil : public WaitNode {
 public:
  explicit WaitUntil(F condition) : condition_(std::move(condition)) {}
  bool Ready() override { return static_cast<bool>(condition_()); }
  double WakeTime() const override { return Time::Unscaled() + CONDITION_POLL_SECONDS; }

 private:
  F condition_;
};

// Waits while `condition()` is true.
template <typename F>
class WaitWhile : public WaitNode {
 public:
  explicit WaitWhile(F condition) : condition_(std::move(condition)) {}
  bool Ready() override { return !static_cast<bool>(condition_()); }
  double WakeTime() const override { return Time::Unscaled() + CONDITION_POLL_SECONDS; }

 private:
  F condition_;
};

// A weak reference to a started task.
class TaskHandle {
 public:
  TaskHandle() = default;
  explicit TaskHandle(std::weak_ptr<detail::TaskRecord> r) : record_(std::move(r)) {}
  // True until the task finished or was cancelled.
  bool IsRunning() const;
  // Cancels the task (no effect when it is over).
  void Stop();

  // Awaiting a handle waits until that task is over.
  class Awaiter;
  Awaiter operator co_await() const;

 private:
  std::weak_ptr<detail::TaskRecord> record_;
};

class TaskHandle::Awaiter : public WaitNode {
 public:
  explicit Awaiter(TaskHandle h) : h_(std::move(h)) {}
  bool await_ready() const noexcept { return !h_.IsRunning(); }
  bool Ready() override { return !h_.IsRunning(); }
  double WakeTime() const override { return WAKE_NEVER; }

 private:
  TaskHandle h_;
};
inline TaskHandle::Awaiter TaskHandle::operator co_await() const { return Awaiter(*this); }

// Owns and runs tasks. Destroying the runner cancels all of its tasks.
class TaskRunner {
 public:
  TaskRunner();
  ~TaskRunner();
  TaskRunner(const TaskRunner&) = delete;
  TaskRunner& operator=(const TaskRunner&) = delete;

  // Starts `task` and runs it up to its first wait. An invalid task is ignored.
  template <typename T>
  TaskHandle Start(Task<T> task) {
    return StartHandle(task.Release());
  }
  // Cancels every task of this runner.
  void StopAll();
  // The runner whose task is being resumed right now (null between tasks):
  // lets code that a task runs find what the task belongs to.
  static TaskRunner* Running();
  // Number of tasks that have not ended.
  std::size_t Count() const;

 private:
  friend class TaskScheduler;
  friend class TaskHandle;
  void Cancel(const std::shared_ptr<detail::TaskRecord>& rec);
  void Compact();

  template <typename P>
  TaskHandle StartHandle(std::coroutine_handle<P> h) {
    if (!h) return {};
    auto rec = std::make_shared<detail::TaskRecord>();
    h.promise().record = rec.get();
    rec->root = h;
    return Launch(std::move(rec));
  }
  TaskHandle Launch(std::shared_ptr<detail::TaskRecord> rec);

  std::vector<std::shared_ptr<detail::TaskRecord>> records_;
};

// The per-frame driver of every runner.
class TaskScheduler {
 public:
  // Resumes every task whose wait is over, runner by runner in creation
  // order, tasks in start order.
  static void Tick();
  // Number of ticks so far.
  static std::uint64_t Ticks();
  // Number of live tasks in all runners.
  static std::size_t CountAll();
  // The earliest `WakeTime` of all waiting tasks (WAKE_NEVER: none), for a
  // frame loop that sleeps while nothing happens. Allocates nothing.
  static double NextWake();
  // How many tasks the last Tick resumed.
  static std::size_t ResumedLastTick();
};

}  // namespace engine
