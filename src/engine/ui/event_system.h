// event_system.h — turns pointer and keyboard input into events on nodes.
//
// Pointers (the mouse, each finger) are tracked from press to release:
//   down   the topmost hit node is found (canvas.h); the press goes to the
//          first node from there up that handles presses (or clicks), the
//          drag to the first that handles drags;
//   move   once the pointer has moved `DragThreshold` screen points from
//          where it went down, the drag begins (BeginDrag, then Drag on every
//          move). If another node took the press, it gets its Up now and
//          there will be no click: a finger that starts scrolling a list
//          does not also press the button it started on;
//   up     Up to the press node; Click when the click handler under the
//          pointer is the one that was pressed; if dragging, Drop to the
//          first node under the pointer (the dragged subtree left out) that
//          handles drops — a drop target — and then EndDrag to the dragged
//          node, which can tell from `hit` where it landed.
// A node destroyed meanwhile is dropped from every pointer's record.
//
// Keyboard focus: one node is "selected" (a text field being edited). A
// press on anything that is not that node (or inside it) deselects it; key
// and text events go to the selected node.
#pragma once
#include <array>
#include <string_view>

#include "engine/core/signal.h"
#include "engine/ui/node.h"
#include "engine/ui/pointer_event.h"

namespace engine {

class EventSystem {
 public:
  static constexpr int MAX_POINTERS = 11;  // the mouse and ten fingers

  EventSystem();
  ~EventSystem();
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;
  // The live event system (the last one created), or nullptr.
  static EventSystem* Current();

  // Pointer input, in screen points. A second Down for a pointer that is
  // already down releases it first; Move and Up for an unknown pointer do
  // nothing. More than MAX_POINTERS at once: the extra ones are ignored.
  void PointerDown(int pointerId, Vec2 screen);
  void PointerMove(int pointerId, Vec2 screen);
  void PointerUp(int pointerId, Vec2 screen);
  // Releases every pointer at its last position (a scene change, a lost window).
  void ReleaseAll();
  // A wheel turn over the screen point (delta in steps, y up).
  void Scroll(Vec2 screen, Vec2 delta);
  void KeyDown(const KeyEvent& key);
  void TextInput(std::string_view text);

  // The topmost node hit over all canvases; `camera` gets that canvas's camera.
  Node* Raycast(Vec2 screen, const Camera** camera = nullptr) const;

  Node* Selected() const { return selected_; }
  // Deselects the old node and selects the new one (nullptr: none).
  void SetSelected(Node* node);
  // Emitted with true when a node that takes typed text is selected, false
  // when none is any more (the frame loop starts and stops SDL text input).
  Signal<bool> textInputChanged;

  // The record of a pointer that is down, or nullptr.
  const PointerEvent* Pointer(int pointerId) const;
  int PointersDown() const;
  float DragThreshold() const { return dragThreshold_; }
  void SetDragThreshold(float screenPoints) { dragThreshold_ = screenPoints; }

  // The first node from `start` upwards that handles `kind`.
  static Node* FindHandler(Node* start, PointerEventKind kind);

 private:
  struct Slot {
    bool used = false;
    PointerEvent e;
  };
  Slot* Find(int pointerId);
  void Forget(const Node* node);

  std::array<Slot, MAX_POINTERS> slots_{};
  Node* selected_ = nullptr;
  float dragThreshold_ = 10;
  Signal<const Node*>::Id destroyedId_ = 0;
  EventSystem* previous_ = nullptr;
};

}  // namespace engine
