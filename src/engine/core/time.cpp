#include "engine/core/time.h"

namespace engine {

void Time::Advance(double realDelta) {
  double d = IsVirtual() ? virtualStep_ : (realDelta > 0 ? realDelta : 0.0);
  unscaledDelta_ = d;
  delta_ = d * timeScale_;
  unscaledTime_ += d;
  gameTime_ += delta_;
  ++frame_;
}

void Time::Reset() {
  gameTime_ = unscaledTime_ = delta_ = unscaledDelta_ = 0;
  timeScale_ = 1;
  frame_ = 0;
}

}  // namespace engine
