// decibel.h — mixer levels in decibels, as the app's settings speak them.
//
// 0 dB is full volume (gain 1), -6 dB is about half amplitude (0.501), and
// -80 dB or less is silence: the gain is exactly 0, not merely very small, so
// a muted group adds nothing to the mix. Levels above +20 dB are clamped.
#pragma once
#include <cmath>

namespace engine {

inline constexpr float kSilenceDb = -80.0f;
inline constexpr float kMaxDb = 20.0f;

// Linear amplitude gain of a level in dB.
inline float DbToGain(float db) {
  if (!(db > kSilenceDb)) return 0.0f;  // also catches NaN
  if (db > kMaxDb) db = kMaxDb;
  return static_cast<float>(std::pow(10.0, db / 20.0));
}

// Level in dB of a linear gain; gains at or below the silence level give -80.
inline float GainToDb(float gain) {
  if (!(gain > 0.0001f)) return kSilenceDb;
  return static_cast<float>(20.0 * std::log10(gain));
}

}  // namespace engine
