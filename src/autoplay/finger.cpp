#include "autoplay/finger.h"

#include <SDL2/SDL_keycode.h>

#include "engine/runtime/runtime.h"
#include "engine/render/camera.h"
#include "engine/ui/node.h"

namespace spl::autoplay {

using engine::InputEvent;
using engine::Vec2;

namespace {
constexpr int FINGER = 0;  // the first finger on a touch screen

Vec2 LocalPoint(const engine::Node& node, Vec2 fraction) {
  const engine::Rect r = node.LocalRect();
  return {r.x + r.width * fraction.x, r.y + r.height * fraction.y};
}
}  // namespace

Vec2 Finger::Physical(Vec2 screen) const { return runtime_.GetScreen().ScreenToPhysical(screen); }

void Finger::TapScreen(Vec2 screen) {
  const Vec2 p = Physical(screen);
  frames_.push_back({InputEvent::Down(p, FINGER)});
  frames_.push_back({InputEvent::Up(p, FINGER)});
}

void Finger::Tap(const engine::Node& node) { TapScreen(node.LocalToScreen(LocalPoint(node, {0.5f, 0.5f}))); }

void Finger::TapAt(const engine::Node& node, Vec2 fraction) { TapScreen(node.LocalToScreen(LocalPoint(node, fraction))); }

void Finger::TapLocal(const engine::Node& node, Vec2 local) { TapScreen(node.LocalToScreen(local)); }

void Finger::Drag(const engine::Node& node, Vec2 worldDelta, int steps) {
  const engine::Camera* camera = node.GetCamera();
  if (!camera) return;
  const Vec2 from = node.TransformPoint(LocalPoint(node, {0.5f, 0.5f}));
  const Vec2 start = Physical(camera->WorldToScreen(from)), end = Physical(camera->WorldToScreen(from + worldDelta));
  frames_.push_back({InputEvent::Down(start, FINGER)});
  for (int i = 1; i <= steps; ++i)
    frames_.push_back({InputEvent::Move(engine::Lerp(start, end, static_cast<float>(i) / static_cast<float>(steps)), FINGER)});
  frames_.push_back({InputEvent::Up(end, FINGER)});
}

void Finger::Type(const std::string& text) {
  if (!text.empty()) frames_.push_back({InputEvent::Typed(text)});
  frames_.push_back({InputEvent::Key(SDLK_RETURN, true), InputEvent::Key(SDLK_RETURN, false)});
}

void Finger::Tick() {
  if (frames_.empty()) return;
  for (const InputEvent& e : frames_.front()) engine::Input::Inject(e);
  frames_.pop_front();
}

}  // namespace spl::autoplay
