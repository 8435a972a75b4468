// input.h — the input of one frame: events from SDL and from tests, and the
// state they leave (which keys, buttons and fingers are down).
//
// Positions are physical pixels of the frame (x right, y down), as a window
// reports them; the frame loop turns them into screen points (screen.h) for
// the event system. A test injects events the same way a device would
// produce them (`Inject`); they are taken in at the next frame, after SDL's.
//
// "Down this frame" means held during this frame: a key pressed and released
// within the same frame still counts once, in that frame.
#pragma once
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Display;

struct InputEvent {
  enum class Type { PointerDown, PointerMove, PointerUp, Wheel, KeyDown, KeyUp, Text, Quit };
  static constexpr int MOUSE = -1;  // the mouse's left button; fingers are 0, 1, ...

  Type type = Type::PointerMove;
  int pointerId = MOUSE;
  Vec2 position;  // physical pixels
  Vec2 wheel;     // wheel steps, y up
  int key = 0;    // SDL key code
  bool repeat = false;
  std::string text;  // typed text (UTF-8)

  static InputEvent Down(Vec2 physical, int pointerId = MOUSE) { return {Type::PointerDown, pointerId, physical}; }
  static InputEvent Move(Vec2 physical, int pointerId = MOUSE) { return {Type::PointerMove, pointerId, physical}; }
  static InputEvent Up(Vec2 physical, int pointerId = MOUSE) { return {Type::PointerUp, pointerId, physical}; }
  static InputEvent Key(int key, bool down = true) {
    InputEvent e;
    e.type = down ? Type::KeyDown : Type::KeyUp;
    e.key = key;
    return e;
  }
  static InputEvent Typed(std::string text) {
    InputEvent e;
    e.type = Type::Text;
    e.text = std::move(text);
    return e;
  }
};

class Input {
 public:
  static constexpr int MOUSE = InputEvent::MOUSE;

  // Queues an event for the next frame.
  static void Inject(InputEvent e);
  // Starts a frame: takes SDL's events (when `display` has a window) and the
  // injected ones, and updates the state.
  static void BeginFrame(const Display* display);
  // This frame's events, in order.
  static const std::vector<InputEvent>& Events();

  // Any key, mouse button or finger down this frame.
  static bool AnyDown();
  // Something went down this frame.
  static bool AnyPressedThisFrame();
  static bool KeyHeld(int key);
  static bool KeyPressedThisFrame(int key);
  static bool PointerHeld(int pointerId);
  // Where a held pointer was last seen (physical pixels); (0, 0) when not held.
  static Vec2 PointerPosition(int pointerId);
  // The window was closed (or SDL was asked to quit) this frame or before.
  static bool QuitRequested();
  // The window was uncovered, shown again or resized this frame: its
  // picture must be sent whole.
  static bool WindowNeedsRepaint();

  // Sleeps until an event arrives (true: it is taken in at the next frame)
  // or `seconds` pass (false). Headless nothing can arrive: it just sleeps.
  static bool WaitForEvent(const Display* display, double seconds);

  // Forgets all state and queued events (tests, restarts).
  static void Reset();
};

}  // namespace engine
