// camera.h — the orthographic camera through which screen-space canvases are
// drawn.
//
// World space is in canvas units with y up. The camera looks at `Position`
// and shows a view `2 * OrthographicSize` units tall, as wide as the
// reference aspect ratio allows (1080 : 1920). With the default
// orthographic size of 960 (half the reference height) one world unit is one
// canvas unit, and a canvas spans exactly 1080 x 1920 around the camera.
// The view fills the screen's letterboxed viewport.
#pragma once
#include "engine/core/math.h"
#include "engine/render/affine.h"
#include "engine/render/screen.h"

namespace engine {

class Camera {
 public:
  explicit Camera(const Screen* screen) : screen_(screen) {}

  const Screen& GetScreen() const { return *screen_; }
  Vec2 Position() const { return position_; }
  void SetPosition(Vec2 p) { position_ = p; }
  // Half the visible height in world units; values <= 0 are ignored.
  float OrthographicSize() const { return orthographicSize_; }
  void SetOrthographicSize(float size) {
    if (size > 0) orthographicSize_ = size;
  }

  // The visible area's size in world units.
  Vec2 ViewSize() const;
  // Screen points per world unit.
  float PixelsPerUnit() const;

  Vec2 WorldToScreen(Vec2 world) const;
  Vec2 ScreenToWorld(Vec2 screen) const;
  Affine2 WorldToScreenTransform() const;
  // World to physical pixels, orientation included: what the painter uses.
  Affine2 WorldToPhysicalTransform() const;

 private:
  const Screen* screen_;
  Vec2 position_{0, 0};
  float orthographicSize_ = Screen::REFERENCE_HEIGHT / 2;
};

}  // namespace engine
