// async_operation.h — the handle of a load that a task can wait for.
//
//   auto op = co_await reference.LoadAsync();
//   if (op.Succeeded()) use(op.Result());
//   else Log::Warning(op.Error());
//
// A handle is a shared view of one load: copies see the same outcome.
// Awaiting it resumes the task once the load is over; awaiting a load that
// was already over in an earlier frame does not wait at all. A load that
// finishes in the current frame resumes its waiters in the next frame, as a
// background load would. Awaiting an invalid (empty) handle does not wait.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/task.h"

namespace engine {

enum class AsyncOperationStatus { None, Succeeded, Failed };

template <typename T>
class AsyncOperationHandle {
 public:
  AsyncOperationHandle() = default;

  // A finished operation (a null `result` means failure, with `error`).
  static AsyncOperationHandle Finished(std::shared_ptr<const T> result, std::string error) {
    AsyncOperationHandle h;
    h.state_ = std::make_shared<State>();
    h.state_->status = result ? AsyncOperationStatus::Succeeded : AsyncOperationStatus::Failed;
    h.state_->result = std::move(result);
    h.state_->error = std::move(error);
    h.state_->doneTick = detail::CurrentTick();
    return h;
  }

  bool IsValid() const { return state_ != nullptr; }
  bool IsDone() const { return state_ && state_->status != AsyncOperationStatus::None; }
  AsyncOperationStatus Status() const {
    return state_ ? state_->status : AsyncOperationStatus::None;
  }
  bool Succeeded() const { return Status() == AsyncOperationStatus::Succeeded; }
  // The loaded asset; null unless succeeded.
  std::shared_ptr<const T> Result() const { return state_ ? state_->result : nullptr; }
  // Why it failed; empty unless failed.
  std::string Error() const { return state_ ? state_->error : std::string(); }

  class Awaiter : public WaitNode {
   public:
    explicit Awaiter(AsyncOperationHandle h) : h_(std::move(h)) {}
    bool await_ready() const noexcept {
      return !h_.state_ || (h_.IsDone() && h_.state_->doneTick < detail::CurrentTick());
    }
    bool Ready() override { return !h_.state_ || h_.IsDone(); }
    AsyncOperationHandle await_resume() const { return h_; }

   private:
    AsyncOperationHandle h_;
  };
  Awaiter operator co_await() const { return Awaiter(*this); }

 private:
  struct State {
    AsyncOperationStatus status = AsyncOperationStatus::None;
    std::shared_ptr<const T> result;
    std::string error;
    std::uint64_t doneTick = 0;
  };
  std::shared_ptr<State> state_;
};

}  // namespace engine
