/*
 * Derives the centred viewport and the flips between y-down physical pixels and y-up screen points
 * from the stored size on each call, so a resize or turn leaves nothing stale.
 */
#include "engine/render/screen.h"

#include <algorithm>

namespace engine {

void Screen::SetSize(int width, int height) {
  width_ = std::max(1, width);
  height_ = std::max(1, height);
}

Rect Screen::Viewport() const {
  const float w = static_cast<float>(width_), h = static_cast<float>(height_);
  // The smaller ratio lets both sides fit: at 1080 x 2400 it is min(1, 1.25) = 1, giving a 1080 x
  // 1920 viewport at y = 240.
  const float scale = std::min(w / REFERENCE_WIDTH, h / REFERENCE_HEIGHT);
  const float vw = REFERENCE_WIDTH * scale, vh = REFERENCE_HEIGHT * scale;
  return {(w - vw) / 2, (h - vh) / 2, vw, vh};
}

Affine2 Screen::ScreenToPhysicalTransform() const {
  const float w = static_cast<float>(width_), h = static_cast<float>(height_);
  // A half turn on top of the usual y flip cancels it and leaves only x mirrored.
  if (orientation_ == ScreenOrientation::PortraitUpsideDown) return {-1, 0, 0, 1, w, 0};  // (w - x, y)
  return {1, 0, 0, -1, 0, h};                                                             // (x, h - y)
}

Vec2 Screen::ScreenToPhysical(Vec2 s) const { return ScreenToPhysicalTransform().Apply(s); }

Vec2 Screen::PhysicalToScreen(Vec2 p) const {
  // Both mappings are involutions up to the axis flips, so invert directly.
  const float w = static_cast<float>(width_), h = static_cast<float>(height_);
  if (orientation_ == ScreenOrientation::PortraitUpsideDown) return {w - p.x, p.y};
  return {p.x, h - p.y};
}

}  // namespace engine
