// screen.h — the device screen: its size in pixels, the letterboxed area the
// portrait reference canvas fills, and the screen orientation.
//
// Three coordinate systems meet here:
//   physical pixels  what the window or headless frame holds: x right, y down,
//                    origin top-left, as SDL reports pointers;
//   screen points    pixels as the app sees them: x right, y UP, origin at the
//                    bottom-left of the screen *as oriented*. Turning the
//                    screen by 180 degrees (portrait upside down) turns both
//                    the picture and the input, so a tap on what the player
//                    sees as the top-left is still the top-left in screen
//                    points (like a phone's OS rotating the display);
//   canvas units     the 1080 x 1920 reference resolution (see camera.h).
//
// The reference canvas is scaled uniformly to the largest rectangle of its
// aspect ratio that fits the screen and centred; the bars beside it stay in
// the clear colour (letterbox).
#pragma once
#include "engine/core/math.h"
#include "engine/core/screen_orientation.h"
#include "engine/render/affine.h"

namespace engine {

class Screen {
 public:
  static constexpr float REFERENCE_WIDTH = 1080;
  static constexpr float REFERENCE_HEIGHT = 1920;

  Screen() = default;
  Screen(int width, int height) { SetSize(width, height); }

  // The size in pixels (the frame's size). Values below 1 count as 1.
  void SetSize(int width, int height);
  int Width() const { return width_; }
  int Height() const { return height_; }

  ScreenOrientation Orientation() const { return orientation_; }
  void SetOrientation(ScreenOrientation o) { orientation_ = o; }

  // The letterboxed area of the reference canvas, in screen points.
  Rect Viewport() const;
  // Screen points per canvas unit at an orthographic size of half the
  // reference height.
  float Scale() const { return Viewport().height / REFERENCE_HEIGHT; }

  Vec2 PhysicalToScreen(Vec2 physical) const;
  Vec2 ScreenToPhysical(Vec2 screen) const;
  // The same mapping as a transform (it is its own kind of inverse).
  Affine2 ScreenToPhysicalTransform() const;

 private:
  int width_ = static_cast<int>(REFERENCE_WIDTH);
  int height_ = static_cast<int>(REFERENCE_HEIGHT);
  ScreenOrientation orientation_ = ScreenOrientation::Portrait;
};

}  // namespace engine
