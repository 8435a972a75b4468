#include "engine/render/camera.h"

namespace engine {

Vec2 Camera::ViewSize() const {
  const float h = 2 * orthographicSize_;
  return {h * Screen::REFERENCE_WIDTH / Screen::REFERENCE_HEIGHT, h};
}

float Camera::PixelsPerUnit() const { return screen_->Viewport().height / (2 * orthographicSize_); }

Affine2 Camera::WorldToScreenTransform() const {
  const Vec2 c = screen_->Viewport().Center();
  const float s = PixelsPerUnit();
  return {s, 0, 0, s, c.x - position_.x * s, c.y - position_.y * s};
}

Vec2 Camera::WorldToScreen(Vec2 world) const { return WorldToScreenTransform().Apply(world); }

Vec2 Camera::ScreenToWorld(Vec2 screen) const {
  const Vec2 c = screen_->Viewport().Center();
  const float s = PixelsPerUnit();
  return {position_.x + (screen.x - c.x) / s, position_.y + (screen.y - c.y) / s};
}

Affine2 Camera::WorldToPhysicalTransform() const {
  return screen_->ScreenToPhysicalTransform() * WorldToScreenTransform();
}

}  // namespace engine
