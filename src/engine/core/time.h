// time.h — the frame clock: game time, unscaled time and the frame counter.
//
// One clock for the whole process, advanced once per frame by the frame loop
// (or by a test). Game time runs at `TimeScale()`; unscaled time does not.
// In virtual mode every frame advances by a fixed step and nobody sleeps, so a
// run is identical every time; in real mode the loop passes the measured
// delta.
#pragma once
#include <cstdint>

namespace engine {

class Time {
 public:
  // Game time at the start of the current frame, in seconds (scaled).
  static double Now() { return gameTime_; }
  // Unscaled (real or virtual) time at the start of the current frame.
  static double Unscaled() { return unscaledTime_; }
  // Game time that passed between the previous frame and this one.
  static double Delta() { return delta_; }
  static double UnscaledDelta() { return unscaledDelta_; }
  // Number of the current frame; 0 before the first Advance.
  static std::uint64_t Frame() { return frame_; }

  static double TimeScale() { return timeScale_; }
  static void SetTimeScale(double s) { timeScale_ = s < 0 ? 0 : s; }

  // Virtual mode: each Advance() moves by `step` seconds regardless of what
  // it is given. step <= 0 switches back to real mode.
  static void SetVirtualStep(double step) { virtualStep_ = step; }
  static bool IsVirtual() { return virtualStep_ > 0; }
  static double VirtualStep() { return virtualStep_; }

  // Starts a new frame. `realDelta` is the measured wall time since the last
  // frame (ignored in virtual mode). Negative deltas count as 0.
  static void Advance(double realDelta = 0.0);

  // The unscaled time at which game time reaches `gameTime` at the current
  // scale (now when it already has; +infinity while time stands still):
  // when a frame loop that sleeps must wake for a game-time wait.
  static double UnscaledAt(double gameTime);

  // Back to frame 0, time 0, scale 1 (tests and restarts).
  static void Reset();

 private:
  static inline double gameTime_ = 0;
  static inline double unscaledTime_ = 0;
  static inline double delta_ = 0;
  static inline double unscaledDelta_ = 0;
  static inline double timeScale_ = 1;
  static inline double virtualStep_ = 0;
  static inline std::uint64_t frame_ = 0;
};

}  // namespace engine
