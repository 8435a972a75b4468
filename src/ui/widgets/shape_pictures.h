// shape_pictures.h — small white pictures drawn in code (tint them with the
// image colour): the arrows of the pickers and the figure shapes that tell
// the player colours apart without colour.
//
// Each is drawn once per size, antialiased (4 x 4 samples per texel), at one
// texel per canvas unit, and kept for the run.
#pragma once
#include "engine/core/math.h"
#include "engine/render/bitmap.h"
#include "engine/render/sprite.h"

namespace spl {

enum class Shape {
  Disc,
  Square,    // with slightly rounded corners
  Triangle,  // pointing up
  Diamond,
  Star,      // five points
  ArrowUp,   // a wide, flat triangle for buttons
  ArrowDown,
};

class ShapePictures {
 public:
  // A `size` x `size` picture of `shape`, filling most of the square.
  static engine::Sprite Get(Shape shape, int size);
  // The shape in `fill` with an `outline` rim of `rim` (a fraction of the
  // size), on transparent ground: a player figure that yellow or blue
  // tell apart on any card. Drawn once per look and kept for the run (a
  // screen that opens again draws nothing).
  static engine::Sprite Token(Shape shape, const engine::Color& fill, const engine::Color& outline, int size,
                              float rim = 0.06f);
  // Draws the shape (straight colour, antialiased) over `bitmap` in the
  // square at (x, y) of `size` texels; `inset` shrinks it about its centre.
  static void Paint(engine::Bitmap& bitmap, Shape shape, const engine::Color& color, int x, int y, int size,
                    float inset = 0);
};

}  // namespace spl
