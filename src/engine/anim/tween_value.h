// tween_value.h — the value types a tween can animate and how they blend.
//
// Supported: float, double, every integer type (blended as a real number and
// rounded to the nearest integer, so an integer tween lands exactly on its
// target), Vec2, Vec3 and Color (component by component, colour channels
// unclamped so that overshooting curves work). Relative tweens add their
// value to the start with `Add`.
//
// To animate another type, specialise `TweenValue<T>` with `Lerp` and `Add`.
#pragma once
#include <cmath>
#include <type_traits>

#include "engine/core/math.h"

namespace engine {

template <typename T, typename Enable = void>
struct TweenValue;  // undefined: the type cannot be tweened

template <typename T>
struct TweenValue<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static T Lerp(T a, T b, float t) { return a + (b - a) * static_cast<T>(t); }
  static T Add(T a, T b) { return a + b; }
};

template <typename T>
struct TweenValue<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static T Lerp(T a, T b, float t) {
    const double v = static_cast<double>(a) + (static_cast<double>(b) - static_cast<double>(a)) * t;
    return static_cast<T>(std::llround(v));
  }
  static T Add(T a, T b) { return static_cast<T>(a + b); }
};

template <>
struct TweenValue<Vec2> {
  static Vec2 Lerp(Vec2 a, Vec2 b, float t) { return engine::Lerp(a, b, t); }
  static Vec2 Add(Vec2 a, Vec2 b) { return a + b; }
};

template <>
struct TweenValue<Vec3> {
  static Vec3 Lerp(Vec3 a, Vec3 b, float t) { return engine::Lerp(a, b, t); }
  static Vec3 Add(Vec3 a, Vec3 b) { return a + b; }
};

template <>
struct TweenValue<Color> {
  static Color Lerp(Color a, Color b, float t) { return engine::Lerp(a, b, t); }
  static Color Add(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
};

}  // namespace engine
