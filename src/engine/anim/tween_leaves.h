// tween_leaves.h — the animating nodes: a value from start to end, a punch,
// a shake, a staggered run over indices.
//
// Not for direct use: create them through tweens.h, which documents what
// each one does.
#pragma once
#include <cmath>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "engine/anim/tween_node.h"
#include "engine/anim/tween_value.h"
#include "engine/core/math.h"

namespace engine::detail {

// A value from its start (read when the tween starts) to its end.
template <typename T>
class ValueTween final : public TweenNode {
 public:
  ValueTween(std::function<T()> get, std::function<void(T)> set, T end)
      : get_(std::move(get)), set_(std::move(set)), end_(end) {}
  void SetStart(T start) {
    start_ = start;
    hasStart_ = true;
  }

  void Capture() override {
    const T current = get_ ? get_() : T{};
    const T start = hasStart_ ? start_ : current;
    const T end = relative ? TweenValue<T>::Add(start, end_) : end_;
    if (from && !hasStart_) {
      a_ = end;  // runs from the given value to the one it found
      b_ = current;
    } else {
      a_ = start;
      b_ = end;
    }
  }
  void Apply(double p) override {
    if (!set_) return;
    const float e = Eased(p);
    set_(e == 1.0f ? b_ : (e == 0.0f ? a_ : TweenValue<T>::Lerp(a_, b_, e)));  // exact ends
  }

 private:
  std::function<T()> get_;
  std::function<void(T)> set_;
  T end_{};
  T start_{};
  bool hasStart_ = false;
  T a_{}, b_{};
};

// Offsets of punches and shakes, for each position type.
inline float ScaleOffset(float v, float s) { return v * s; }
inline Vec2 ScaleOffset(Vec2 v, float s) { return v * s; }
inline Vec3 ScaleOffset(Vec3 v, float s) { return v * s; }

// A random offset of `strength` in direction `degrees` (float: along the
// axis; Vec3: the direction lies in the x-y plane, z is drawn on its own).
float ShakeOffset(float strength, float degrees);
Vec2 ShakeOffset(Vec2 strength, float degrees);
Vec3 ShakeOffset(Vec3 strength, float degrees);
// Draws the `count` directions of a shake: the first at random, each next
// roughly opposite the previous one, turned by up to `randomness` degrees.
void ShakeDirections(std::vector<float>& degrees, int count, float randomness);

// An elastic swing around the start: out towards start + punch, back
// beyond the start by `elasticity` of that, and so on, `vibrato` swings
// in all, fading linearly and ending on the start.
template <typename V>
class PunchTween final : public TweenNode {
 public:
  PunchTween(std::function<V()> get, std::function<void(V)> set, V punch, int vibrato, float elasticity)
      : get_(std::move(get)), set_(std::move(set)), punch_(punch), vibrato_(vibrato < 1 ? 1 : vibrato),
        elasticity_(elasticity < 0 ? 0 : (elasticity > 1 ? 1 : elasticity)) {}

  void Capture() override { start_ = get_ ? get_() : V{}; }
  void Apply(double p) override {
    const float t = Eased(p);
    const float pi = 3.14159265358979323846f;
    float wave = std::sin(pi * static_cast<float>(vibrato_) * t) * (1 - t);
    if (wave < 0) wave *= elasticity_;
    if (t >= 1) wave = 0;
    if (set_) set_(start_ + ScaleOffset(punch_, wave));
  }

 private:
  std::function<V()> get_;
  std::function<void(V)> set_;
  V punch_;
  int vibrato_;
  float elasticity_;
  V start_{};
};

// `vibrato` random offsets of up to `strength`, visited one after the other
// in equal steps and joined by straight lines, starting and ending on the
// start. With `fadeOut` the offsets shrink step by step to 1 / vibrato of
// the strength; without, every offset has the full strength.
template <typename V>
class ShakeTween final : public TweenNode {
 public:
  ShakeTween(std::function<V()> get, std::function<void(V)> set, V strength, int vibrato, float randomness,
             bool fadeOut)
      : get_(std::move(get)), set_(std::move(set)), strength_(strength), vibrato_(vibrato < 1 ? 1 : vibrato),
        randomness_(randomness), fadeOut_(fadeOut) {}

  void Capture() override {
    start_ = get_ ? get_() : V{};
    ShakeDirections(degrees_, vibrato_, randomness_);
    points_.assign(static_cast<std::size_t>(vibrato_) + 2, V{});
    for (int k = 1; k <= vibrato_; ++k) {
      const float size = fadeOut_ ? 1.0f - static_cast<float>(k - 1) / static_cast<float>(vibrato_) : 1.0f;
      points_[static_cast<std::size_t>(k)] = ScaleOffset(ShakeOffset(strength_, degrees_[k - 1]), size);
    }
  }
  void Apply(double p) override {
    if (!set_ || points_.empty()) return;
    const float segments = static_cast<float>(vibrato_ + 1);
    const float x = Eased(p) * segments;
    int i = static_cast<int>(std::floor(x));
    if (i < 0) i = 0;
    if (i > vibrato_) i = vibrato_;
    const float f = x - static_cast<float>(i);
    const V a = points_[static_cast<std::size_t>(i)];
    const V b = points_[static_cast<std::size_t>(i) + 1];
    set_(start_ + a + ScaleOffset(b - a, f));
  }

 private:
  std::function<V()> get_;
  std::function<void(V)> set_;
  V strength_;
  int vibrato_;
  float randomness_;
  bool fadeOut_;
  V start_{};
  std::vector<float> degrees_;
  std::vector<V> points_;  // 0, the offsets, 0
};

// `count` runs of `each` seconds, run i starting i * interval seconds after
// the first; `fn(i, eased)` is told every change of run i.
class StaggerTween final : public TweenNode {
 public:
  StaggerTween(int count, double interval, double each, std::function<void(int, float)> fn);
  void Apply(double p) override;

 private:
  int count_;
  double interval_;
  double each_;
  std::function<void(int, float)> fn_;
  std::vector<float> shown_;  // last progress told per index (NaN: none yet)
};

}  // namespace engine::detail
