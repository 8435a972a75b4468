/*
 * Turns gestures into a queue of event batches, one batch for each frame. Tapping, dragging and
 * typing only append to the queue; Tick injects the front batch and drops it, so gestures queued
 * together play one after the other.
 */
#include "autoplay/finger.h"

#include <SDL2/SDL_keycode.h>

#include "engine/runtime/runtime.h"
#include "engine/ui/node.h"

namespace spl::autoplay {

using engine::InputEvent;
using engine::Vec2;

namespace {
Vec2 WorldPoint(const engine::Node& node, Vec2 fraction) {
  const engine::Rect r = node.LocalRect();
  return node.TransformPoint({r.x + r.width * fraction.x, r.y + r.height * fraction.y});
}
}  // namespace

Vec2 Finger::Physical(Vec2 world) const { return runtime_.WorldToPhysical(world); }

void Finger::TapWorld(Vec2 world) {
  const Vec2 p = Physical(world);
  frames_.push_back({InputEvent::Down(p)});
  frames_.push_back({InputEvent::Up(p)});
}

void Finger::Tap(const engine::Node& node) { TapWorld(WorldPoint(node, {0.5f, 0.5f})); }

void Finger::TapAt(const engine::Node& node, Vec2 fraction) { TapWorld(WorldPoint(node, fraction)); }

void Finger::Drag(const engine::Node& node, Vec2 worldDelta, int steps) {
  const Vec2 from = WorldPoint(node, {0.5f, 0.5f});
  const Vec2 start = Physical(from), end = Physical(from + worldDelta);
  frames_.push_back({InputEvent::Down(start)});
  // Counts from 1 to `steps`, so the last move already lies on the end point before the release.
  // With 12 steps the first move covers a twelfth of the way.
  for (int i = 1; i <= steps; ++i)
    frames_.push_back({InputEvent::Move(engine::Lerp(start, end, static_cast<float>(i) / static_cast<float>(steps)))});
  frames_.push_back({InputEvent::Up(end)});
}

void Finger::Type(const std::string& text) {
  if (!text.empty()) frames_.push_back({InputEvent::Typed(text)});
  // The Enter goes down and up within one frame, the frame after the text.
  frames_.push_back({InputEvent::Key(SDLK_RETURN, true), InputEvent::Key(SDLK_RETURN, false)});
}

void Finger::Tick() {
  if (frames_.empty()) return;
  for (const InputEvent& e : frames_.front()) engine::Input::Inject(e);
  frames_.pop_front();
}

}  // namespace spl::autoplay
