/*
 * Routes pointer, wheel, key and text input to nodes. A press takes a slot, records the hit node
 * and the handlers found above it, and later moves and the release work from that record, even
 * when the pointer has left those nodes. The record is passed by reference to the handlers, which
 * can read and change it. Key and text input skips the hit test and goes to the selected node
 * alone. Destroyed nodes are cleared from the slots and the selection through a signal, so
 * handlers may destroy nodes in the middle of a gesture.
 */
#include "engine/ui/event_system.h"

#include "engine/core/time.h"
#include "engine/ui/canvas.h"

namespace engine {
namespace {
EventSystem* current = nullptr;

// Accepts null and asks the node again whether it handles this kind, so callers can pass a search
// result or a cleared pointer unchecked. A node that took the press only as the click handler gets
// no Down here.
void Send(Node* n, PointerEventKind kind, PointerEvent& e) {
  if (!n || !n->HandlesPointer(kind)) return;
  switch (kind) {
    case PointerEventKind::Down: n->OnPointerDown(e); break;
    case PointerEventKind::Up: n->OnPointerUp(e); break;
    case PointerEventKind::Click: n->OnPointerClick(e); break;
    case PointerEventKind::BeginDrag: n->OnBeginDrag(e); break;
    case PointerEventKind::Drag: n->OnDrag(e); break;
    case PointerEventKind::EndDrag: n->OnEndDrag(e); break;
    case PointerEventKind::Scroll: n->OnScroll(e); break;
    case PointerEventKind::Drop: n->OnDrop(e); break;
  }
}
}  // namespace

bool PointerEvent::LocalPosition(const Node& node, Vec2* local) const {
  return camera ? node.ScreenToLocal(position, *camera, local) : node.ScreenToLocal(position, local);
}

// Converts both end points and subtracts them, so the node's own scale and rotation are included.
// `localDelta` is left untouched when either conversion fails.
bool PointerEvent::LocalDelta(const Node& node, Vec2* localDelta) const {
  Vec2 now, before;
  const bool ok = camera ? node.ScreenToLocal(position, *camera, &now) &&
                               node.ScreenToLocal(position - delta, *camera, &before)
                         : node.ScreenToLocal(position, &now) && node.ScreenToLocal(position - delta, &before);
  if (ok) *localDelta = now - before;
  return ok;
}

// Remembers the system that was live before, so that destroying systems in reverse order of
// creation brings the earlier one back.
EventSystem::EventSystem() : previous_(current) {
  current = this;
  destroyedId_ = Node::Destroyed().Connect([this](const Node* n) { Forget(n); });
}

EventSystem::~EventSystem() {
  Node::Destroyed().Disconnect(destroyedId_);
  if (current == this) current = previous_;
}

EventSystem* EventSystem::Current() { return current; }

Node* EventSystem::FindHandler(Node* start, PointerEventKind kind) {
  for (Node* n = start; n; n = n->Parent())
    if (n->HandlesPointer(kind)) return n;
  return nullptr;
}

// Walks the canvases from last to first, so a later canvas wins over an earlier one. `camera` is
// written only on a hit.
Node* EventSystem::Raycast(Vec2 screen, const Camera** camera) const {
  const auto& all = Canvas::All();
  for (std::size_t i = all.size(); i-- > 0;) {
    const Canvas* c = all[i];
    if (!c->ActiveSelf()) continue;
    if (Node* hit = c->Raycast(screen)) {
      if (camera) *camera = c->CanvasCamera();
      return hit;
    }
  }
  return nullptr;
}

EventSystem::Slot* EventSystem::Find(int id) {
  for (Slot& s : slots_)
    if (s.used && s.e.pointerId == id) return &s;
  return nullptr;
}

const PointerEvent* EventSystem::Pointer(int id) const {
  for (const Slot& s : slots_)
    if (s.used && s.e.pointerId == id) return &s.e;
  return nullptr;
}

int EventSystem::PointersDown() const {
  int n = 0;
  for (const Slot& s : slots_) n += s.used ? 1 : 0;
  return n;
}

void EventSystem::Forget(const Node* n) {
  for (Slot& s : slots_) {
    if (!s.used) continue;
    PointerEvent& e = s.e;
    // Compares addresses only and never reads through them, since the node is going away. The slot
    // stays in use, so the rest of the gesture runs without that node.
    for (Node** p : {&e.hit, &e.pressHit, &e.pointerPress, &e.pointerClick, &e.pointerDrag})
      if (*p == n) *p = nullptr;
  }
  if (selected_ == n) {
    selected_ = nullptr;
    textInputChanged.Emit(false);
  }
}

void EventSystem::SetSelected(Node* node) {
  if (node == selected_) return;
  Node* old = selected_;
  // The new selection is stored before the callbacks run, so a handler that asks for `Selected()`
  // sees it.
  selected_ = node;
  if (old) old->OnDeselect();
  // OnDeselect may itself have changed the selection; the check keeps OnSelect from reaching a
  // node that is no longer selected.
  if (selected_ == node && node) node->OnSelect();
  const bool wanted = selected_ && selected_->IsSelectable();
  const bool had = old && old->IsSelectable();
  // Emits only on a change: going from one selectable node to another sends nothing.
  if (wanted != had) textInputChanged.Emit(wanted);
}

void EventSystem::PointerDown(int id, Vec2 screen) {
  if (Slot* old = Find(id)) PointerUp(id, old->e.position);
  Slot* slot = nullptr;
  for (Slot& s : slots_)
    if (!s.used) {
      slot = &s;
      break;
    }
  if (!slot) return;
  slot->used = true;
  PointerEvent& e = slot->e;
  e = PointerEvent{};
  e.pointerId = id;
  e.position = e.pressPosition = screen;
  e.pressTime = Time::Unscaled();
  e.down = true;
  // The camera is taken at the press and kept for the whole gesture; later hit tests don't replace
  // it.
  e.hit = e.pressHit = Raycast(screen, &e.camera);

  // A press outside the selected node ends its editing.
  if (selected_) {
    Node* keep = nullptr;
    for (Node* n = e.hit; n; n = n->Parent())
      if (n == selected_) keep = n;
    // Runs before Down is sent, so a node that selects itself in its Down handler is not
    // deselected again by the same press.
    if (!keep) SetSelected(nullptr);
  }
  e.pointerClick = FindHandler(e.hit, PointerEventKind::Click);
  e.pointerPress = FindHandler(e.hit, PointerEventKind::Down);
  if (!e.pointerPress) e.pointerPress = e.pointerClick;
  e.pointerDrag = FindHandler(e.hit, PointerEventKind::Drag);
  e.eligibleForClick = true;
  Send(e.pointerPress, PointerEventKind::Down, e);
}

void EventSystem::PointerMove(int id, Vec2 screen) {
  Slot* slot = Find(id);
  if (!slot) return;
  PointerEvent& e = slot->e;
  e.delta = screen - e.position;
  e.position = screen;
  e.hit = Raycast(screen);
  // The distance is measured from the press point, not per move: with a threshold of 10, three
  // moves of 4 in one direction start the drag on the third, at 12.
  if (e.pointerDrag && !e.dragging && (screen - e.pressPosition).Length() >= dragThreshold_) {
    e.dragging = true;
    Send(e.pointerDrag, PointerEventKind::BeginDrag, e);
    // A node that handles both press and drag keeps its press, so it can still get a click after
    // being dragged.
    if (e.pointerPress != e.pointerDrag) {
      Send(e.pointerPress, PointerEventKind::Up, e);
      e.pointerPress = nullptr;
      e.eligibleForClick = false;
    }
  }
  if (e.dragging) Send(e.pointerDrag, PointerEventKind::Drag, e);
}

void EventSystem::PointerUp(int id, Vec2 screen) {
  Slot* slot = Find(id);
  if (!slot) return;
  PointerEvent& e = slot->e;
  e.delta = screen - e.position;
  e.position = screen;
  e.hit = Raycast(screen);
  e.down = false;
  Send(e.pointerPress, PointerEventKind::Up, e);
  // Handlers are compared, not hit nodes, so a release over another child of the same button still
  // clicks.
  if (e.eligibleForClick && e.pointerClick && FindHandler(e.hit, PointerEventKind::Click) == e.pointerClick)
    Send(e.pointerClick, PointerEventKind::Click, e);
  if (e.dragging) {
    // The drop goes to what lies under the dragged node, so the dragged
    // subtree is left out of the hit test for a moment.
    Node* dragged = e.pointerDrag;
    if (dragged) {
      const bool blocks = dragged->BlocksRaycasts();
      dragged->SetBlocksRaycasts(false);
      e.hit = Raycast(screen);
      dragged->SetBlocksRaycasts(blocks);
    }
    Send(FindHandler(e.hit, PointerEventKind::Drop), PointerEventKind::Drop, e);
    Send(e.pointerDrag, PointerEventKind::EndDrag, e);
  }
  // The slot is freed only after the last handler, so a node destroyed by one of them is still
  // cleared from this record.
  slot->used = false;
  slot->e = PointerEvent{};
}

void EventSystem::ReleaseAll() {
  for (Slot& s : slots_)
    if (s.used) PointerUp(s.e.pointerId, s.e.position);
}

void EventSystem::Scroll(Vec2 screen, Vec2 delta) {
  // A wheel turn needs no pressed pointer, so it uses a temporary event and takes no slot.
  PointerEvent e;
  e.position = e.pressPosition = screen;
  e.scrollDelta = delta;
  e.hit = Raycast(screen, &e.camera);
  Send(FindHandler(e.hit, PointerEventKind::Scroll), PointerEventKind::Scroll, e);
}

void EventSystem::KeyDown(const KeyEvent& key) {
  if (selected_) selected_->OnKeyDown(key);
}

void EventSystem::TextInput(std::string_view text) {
  if (selected_) selected_->OnTextInput(text);
}

}  // namespace engine
