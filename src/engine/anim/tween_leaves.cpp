/*
 * Computes the offsets a shake visits and runs a staggered tween. ShakeTween's Capture draws its
 * directions with ShakeDirections, then turns each into an offset with ShakeOffset, so Apply
 * replays fixed points. StaggerTween maps one playhead onto overlapping runs and reports just the
 * indices whose progress changed.
 */
#include "engine/anim/tween_leaves.h"

#include <algorithm>

#include "engine/core/random.h"

namespace engine::detail {
namespace {
constexpr float DEG = 3.14159265358979323846f / 180.0f;
}

float ShakeOffset(float strength, float degrees) { return strength * std::cos(degrees * DEG); }

Vec2 ShakeOffset(Vec2 strength, float degrees) {
  return {strength.x * std::cos(degrees * DEG), strength.y * std::sin(degrees * DEG)};
}

Vec3 ShakeOffset(Vec3 strength, float degrees) {
  return {strength.x * std::cos(degrees * DEG), strength.y * std::sin(degrees * DEG),
          strength.z * Random::Range(-1.0f, 1.0f)};
}

void ShakeDirections(std::vector<float>& degrees, int count, float randomness) {
  randomness = std::clamp(randomness, 0.0f, 180.0f);
  // A negative count would become a huge size here; ShakeTween passes at least 1.
  degrees.resize(static_cast<std::size_t>(count));
  float angle = Random::Range(0.0f, 360.0f);
  for (int k = 0; k < count; ++k) {
    // With randomness at most 180 the step stays within 0 to 360, so the angle never turns
    // negative.
    if (k > 0) angle += 180.0f + Random::Range(-randomness, randomness);
    angle = std::fmod(angle, 360.0f);
    degrees[static_cast<std::size_t>(k)] = angle;
  }
}

StaggerTween::StaggerTween(int count, double interval, double each, std::function<void(int, float)> fn)
    : count_(count < 0 ? 0 : count), interval_(interval < 0 ? 0 : interval), each_(each < 0 ? 0 : each),
      fn_(std::move(fn)), shown_(static_cast<std::size_t>(count_), std::numeric_limits<float>::quiet_NaN()) {
  // The last run ends exactly at the duration: 3 runs of 1 s, 0.5 s apart, take 2 * 0.5 + 1 = 2 s.
  duration = count_ > 0 ? (count_ - 1) * interval_ + each_ : 0;
}

void StaggerTween::Apply(double p) {
  if (!fn_) return;
  const double at = p * duration;
  for (int i = 0; i < count_; ++i) {
    const double local = at - i * interval_;
    float t;
    // Zero-length runs can't be divided by, so they jump from 0 to 1 at their start.
    if (each_ > 0) t = static_cast<float>(std::clamp(local / each_, 0.0, 1.0));
    else t = local >= -TIME_EPSILON ? 1.0f : 0.0f;
    float& shown = shown_[static_cast<std::size_t>(i)];
    if (t == shown) continue;  // unchanged since it was last told (NaN never compares equal)
    shown = t;
    fn_(i, Eased(t));
    // The callback may have killed this tween, so later indices are not told.
    if (dead) return;
  }
}

}  // namespace engine::detail
