/*
 * Advances the frame clock and converts a game time into the unscaled time at which it is due.
 */
#include "engine/core/time.h"

#include <limits>

namespace engine {

void Time::Advance(double realDelta) {
  double d = IsVirtual() ? virtualStep_ : (realDelta > 0 ? realDelta : 0.0);
  unscaledDelta_ = d;
  delta_ = d * timeScale_;
  unscaledTime_ += d;
  gameTime_ += delta_;
  ++frame_;
}

double Time::UnscaledAt(double gameTime) {
  if (gameTime <= gameTime_) return unscaledTime_;
  if (timeScale_ <= 0) return std::numeric_limits<double>::infinity();
  // At scale 0.5, a game time 2 seconds ahead is 4 unscaled seconds away.
  return unscaledTime_ + (gameTime - gameTime_) / timeScale_;
}

// The virtual step is kept, so virtual mode survives a reset.
void Time::Reset() {
  gameTime_ = unscaledTime_ = delta_ = unscaledDelta_ = 0;
  timeScale_ = 1;
  frame_ = 0;
}

}  // namespace engine
