// pointer_event.h — what a pointer event tells its handler, and key events.
//
// One `PointerEvent` record lives per pointer (the mouse, each finger) from
// press to release; handlers receive it by reference, so what they read
// (press position, who took the press or the drag) is the pointer's whole
// story so far. Positions are screen points (see screen.h: y up).
#pragma once
#include <cstdint>

#include "engine/core/math.h"

namespace engine {

class Node;
class Camera;

struct PointerEvent {
  static constexpr int MOUSE = -1;  // the mouse's left button; fingers are 0, 1, ...

  int pointerId = MOUSE;
  Vec2 position;       // now
  Vec2 delta;          // since this pointer's previous event
  Vec2 pressPosition;  // where it went down
  double pressTime = 0;
  Vec2 scrollDelta;    // wheel steps (scroll events only), y up

  Node* hit = nullptr;           // what the pointer is over now
  Node* pressHit = nullptr;      // what it hit when it went down
  Node* pointerPress = nullptr;  // receives up and click
  Node* pointerClick = nullptr;  // would receive the click
  Node* pointerDrag = nullptr;   // receives the drag events
  bool dragging = false;
  bool eligibleForClick = false;
  bool down = false;
  const Camera* camera = nullptr;  // of the canvas that was hit

  // The pointer's position (or its movement) in `node`'s local space; false
  // for a collapsed node or one outside a canvas.
  bool LocalPosition(const Node& node, Vec2* local) const;
  bool LocalDelta(const Node& node, Vec2* localDelta) const;
};

// Key codes are SDL's (SDLK_RETURN, SDLK_BACKSPACE, ...).
struct KeyEvent {
  int key = 0;
  bool repeat = false;
  std::uint16_t modifiers = 0;  // SDL's KMOD_* bits
};

}  // namespace engine
