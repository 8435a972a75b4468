// frame_updates.h — per-frame callbacks of components.
//
// A component that needs to run every frame registers an update; one that
// follows others (a camera that tracks a rectangle, a scale that mirrors
// another) registers a late update, which runs after every update of the
// frame. Callbacks run in registration order. Registering or removing during
// a run is safe: a removed callback is not called again, a new one first runs
// in the next frame. `UpdateSubscription` removes its callback when it dies.
//
// An update alone does not keep the frame loop going: while nothing changes
// the loop sleeps (no input, no animation, no task due). A component that
// changes the picture every frame without an animation (a loading bar's
// sweep, a download's progress, a scroll view gliding on) calls
// `RequestFrame()` in each frame in which it moved, so that the next frame
// comes; one that changes at a known time (a caret blinking) asks for that
// time with `RequestFrameAt`. Components that only follow others (a camera
// fitting a rectangle, a scale mirroring another) ask for nothing: what they
// follow runs frames of its own.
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

  // The next frame is wanted (call in every frame in which something moved).
  static void RequestFrame();
  // A frame is wanted no later than unscaled time `time` (Time::Unscaled()).
  static void RequestFrameAt(double time);
  // For the frame loop: the earliest frame asked for since the last call
  // (+infinity: none; anything at or before now: the next frame), and the
  // requests are forgotten.
  static double TakeFrameRequest();
};

}  // namespace engine
