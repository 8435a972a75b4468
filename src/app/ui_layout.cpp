#include "app/ui_layout.h"

#include "app/game_manager.h"
#include "engine/device/device_screen.h"

namespace spl::Layout {
namespace {
bool autoRotate = true;
}

void SetAnchors(engine::Node& rect, float minX, float minY, float maxX, float maxY) {
  const engine::Vec2 world = rect.WorldPosition();
  const engine::Vec2 size = rect.Size();
  rect.SetAnchors({minX, minY}, {maxX, maxY});
  // Keep the size too: with stretched anchors the size delta changes meaning.
  rect.SetSize(size);
  rect.SetWorldPosition(world);
}

void SetPivot(engine::Node& rect, float x, float y) {
  // The lower-left corner sits at anchorMin's point + anchoredPosition -
  // pivot * sizeDelta (the anchor box's part of the size moves with the
  // pivot's reference point), so this shift keeps it, for point anchors
  // (where sizeDelta is the size) and stretched ones alike.
  const engine::Vec2 delta = rect.SizeDelta();
  const engine::Vec2 old = rect.Pivot();
  rect.SetPivot({x, y});
  rect.SetAnchoredPosition(rect.AnchoredPosition() + engine::Vec2{delta.x * (x - old.x), delta.y * (y - old.y)});
}

void SetX(engine::Node& rect, float x) { rect.SetAnchoredPosition({x, rect.AnchoredPosition().y}); }
void SetY(engine::Node& rect, float y) { rect.SetAnchoredPosition({rect.AnchoredPosition().x, y}); }

void SetScreenOrientation(const Player& player) {
  if (!autoRotate) return;
  const GameManager* manager = GameManager::Instance();
  const engine::ScreenOrientation def =
      manager ? manager->DefaultScreenOrientation : engine::ScreenOrientation::Portrait;
  using O = engine::ScreenOrientation;
  if (player.AnchorInfo.anchor.y < 0.5f) engine::DeviceScreen::SetOrientation(def);
  else engine::DeviceScreen::SetOrientation(def == O::Portrait ? O::PortraitUpsideDown : O::Portrait);
}

void ResetScreenOrientation() {
  const GameManager* manager = GameManager::Instance();
  engine::DeviceScreen::SetOrientation(manager ? manager->DefaultScreenOrientation : engine::ScreenOrientation::Portrait);
}

bool IsScreenTurned() {
  const GameManager* manager = GameManager::Instance();
  return manager && engine::DeviceScreen::Orientation() != manager->DefaultScreenOrientation;
}

void KeepAtSeats(engine::Node& container) { container.SetRotation(IsScreenTurned() ? 180.0f : 0.0f); }

void SetAutoRotate(bool on) { autoRotate = on; }
bool AutoRotate() { return autoRotate; }

}  // namespace spl::Layout
