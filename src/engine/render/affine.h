// affine.h — 2D affine transforms: the matrices of the node tree and of the
// camera.
//
//   x' = a * x + c * y + tx
//   y' = b * x + d * y + ty
//
// `A * B` applies B first, then A (the usual matrix order), so a node's
// local-to-world transform is `parentToWorld * localToParent`.
#pragma once
#include <cmath>

#include "engine/core/math.h"

namespace engine {

struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static constexpr Affine2 Identity() { return {}; }
  static constexpr Affine2 Translation(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
  static constexpr Affine2 Scale(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
  // Counter-clockwise by `degrees` (y up).
  static Affine2 Rotation(float degrees) {
    const float r = degrees * 3.14159265358979f / 180.0f;
    const float cs = std::cos(r), sn = std::sin(r);
    return {cs, sn, -sn, cs, 0, 0};
  }

  constexpr Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // Applies the linear part only (directions, deltas).
  constexpr Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }

  constexpr Affine2 operator*(const Affine2& o) const {
    return {a * o.a + c * o.b,       b * o.a + d * o.b,       a * o.c + c * o.d,
            b * o.c + d * o.d,       a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }

  constexpr bool operator==(const Affine2&) const = default;

  constexpr float Determinant() const { return a * d - b * c; }
  // True when the transform keeps rectangles axis-aligned (no rotation or shear).
  constexpr bool IsAxisAligned() const { return b == 0 && c == 0; }

  // Writes the inverse to `out`; false (out untouched) when the transform
  // collapses the plane (a scale of 0, a card turned exactly sideways).
  bool Invert(Affine2* out) const {
    const float det = Determinant();
    if (std::fabs(det) < 1e-12f) return false;
    const float inv = 1.0f / det;
    Affine2 r;
    r.a = d * inv;
    r.b = -b * inv;
    r.c = -c * inv;
    r.d = a * inv;
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    *out = r;
    return true;
  }
};

}  // namespace engine
