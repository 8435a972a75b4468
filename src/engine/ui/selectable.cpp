#include "engine/ui/selectable.h"

#include "engine/ui/event_system.h"

namespace engine {

bool Selectable::IsPressed() const {
  if (pressPointer_ == -1000) return false;
  const EventSystem* es = EventSystem::Current();
  const PointerEvent* p = es ? es->Pointer(pressPointer_) : nullptr;
  if (!p || p->pointerPress != this) return false;
  for (const Node* n = p->hit; n; n = n->Parent())
    if (n == this) return true;
  return false;
}

bool Selectable::HandlesPointer(PointerEventKind kind) const {
  return kind == PointerEventKind::Down || kind == PointerEventKind::Up || Node::HandlesPointer(kind);
}

void Selectable::OnPointerDown(PointerEvent& e) {
  if (IsInteractable()) pressPointer_ = e.pointerId;
  Node::OnPointerDown(e);
}

void Selectable::OnPointerUp(PointerEvent& e) {
  if (e.pointerId == pressPointer_) pressPointer_ = -1000;
  Node::OnPointerUp(e);
}

void Selectable::Draw(Painter& painter, const RenderState& state) {
  const Color tint = !IsInteractable() ? colors.disabled : IsPressed() ? colors.pressed : colors.normal;
  TargetGraphic()->SetStateTint(tint);
  Image::Draw(painter, state);
}

}  // namespace engine
