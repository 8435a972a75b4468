// frame_updates.h — per-frame callbacks of components.
//
// A component that needs to run every frame registers an update; one that
// follows others (a camera that tracks a rectangle, a scale that mirrors
// another) registers a late update, which runs after every update of the
// frame. Callbacks run in registration order. Registering or removing during
// a run is safe: a removed callback is not called again, a new one first runs
// in the next frame. `UpdateSubscription` removes its callback when it dies.
#pragma once
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

enum class UpdatePhase { Update, Late };

class UpdateSubscription {
 public:
  UpdateSubscription() = default;
  UpdateSubscription(UpdateSubscription&& o) noexcept : id_(std::exchange(o.id_, 0)) {}
  UpdateSubscription& operator=(UpdateSubscription&& o) noexcept {
    if (this != &o) {
      Reset();
      id_ = std::exchange(o.id_, 0);
    }
    return *this;
  }
  ~UpdateSubscription() { Reset(); }
  void Reset();
  bool Active() const { return id_ != 0; }

 private:
  friend class FrameUpdates;
  explicit UpdateSubscription(std::uint64_t id) : id_(id) {}
  std::uint64_t id_ = 0;
};

class FrameUpdates {
 public:
  // `fn` is called once per frame in `phase` until the subscription dies.
  [[nodiscard]] static UpdateSubscription Add(UpdatePhase phase, std::function<void()> fn);
  // Runs every callback of `phase` (the frame loop calls Update, then Late).
  static void Run(UpdatePhase phase);
  static std::size_t Count();
};

}  // namespace engine
