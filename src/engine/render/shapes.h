// shapes.h — sprites drawn in code: rounded panels, rings, discs and soft
// shadows, all white (tint them with the image colour) and 9-sliceable, so
// one small bitmap serves panels and buttons of every size.
//
// Sizes are in texels at one texel per canvas unit. Each call caches its
// result: asking twice for the same shape returns the same bitmap.
#pragma once
#include "engine/render/sprite.h"

namespace engine {

class Shapes {
 public:
  // A filled rectangle with rounded corners of `radius` (>= 1), antialiased.
  static Sprite RoundedRect(float radius);
  // The outline of a rounded rectangle, `thickness` wide, inside its edge.
  static Sprite RoundedOutline(float radius, float thickness);
  // A soft shadow: the rounded rectangle blurred over `blur` units. Its border
  // is radius + blur, so draw it `blur` units larger than the panel it
  // shadows on every side.
  static Sprite Shadow(float radius, float blur);
  // A filled disc of `diameter`; draw it square (it is sliced like a
  // rounded rectangle, so any size stays round).
  static Sprite Disc(float diameter);
  // A 2 x 2 white bitmap: plain rectangles that still take a tint.
  static Sprite White();
  // A vertical gradient from `top` to `bottom` (straight colours), 2 x 256
  // texels, to stretch over a background.
  static Sprite VerticalGradient(const Color& top, const Color& bottom);
};

}  // namespace engine
