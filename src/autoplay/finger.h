// finger.h — the bot's finger: taps, drags and typing, handed to the input
// the way a touch screen reports them, one step per frame (a tap is a press
// in one frame and a release in the next; a drag moves a little each frame).
//
//   Finger finger(runtime);
//   finger.Tap(*node);                 // queued; nothing happens yet
//   while (...) { finger.Tick(); runtime.Step(); }
//
// Points are taken when a gesture is queued, from the node's place at that
// moment (through the runtime's camera, so a screen turned for a far seat
// is touched where it shows). The bot queues a gesture only when the
// finger is idle.
#pragma once
#include <deque>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/runtime/input.h"

namespace engine {
class Node;
class Runtime;
}  // namespace engine

namespace spl::autoplay {

class Finger {
 public:
  explicit Finger(engine::Runtime& runtime) : runtime_(runtime) {}

  // A tap at the node's centre.
  void Tap(const engine::Node& node);
  // A tap at a point of the node's rectangle: (0, 0) is its lower left,
  // (1, 1) its upper right corner.
  void TapAt(const engine::Node& node, engine::Vec2 fraction);
  // Presses the node's centre, moves by `worldDelta` (canvas units) over
  // `steps` frames and lets go there.
  void Drag(const engine::Node& node, engine::Vec2 worldDelta, int steps = 12);
  // Types `text` into the field that has the focus and ends the edit with
  // Enter (an empty text is just the Enter).
  void Type(const std::string& text);

  // Something is still to be handed over.
  bool Busy() const { return !frames_.empty(); }
  // Call once before every frame: hands this frame's events to the input.
  void Tick();

 private:
  engine::Vec2 Physical(engine::Vec2 world) const;
  void TapWorld(engine::Vec2 world);

  engine::Runtime& runtime_;
  std::deque<std::vector<engine::InputEvent>> frames_;
};

}  // namespace spl::autoplay
