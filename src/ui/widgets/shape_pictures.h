// shape_pictures.h — small white pictures drawn in code (tint them with the
// image colour): the arrows of the pickers and the figure shapes that tell
// the player colours apart without colour.
//
// Each is drawn once per size, antialiased (4 x 4 samples per texel), at one
// texel per canvas unit, and kept for the run.
#pragma once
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
};

}  // namespace spl
