/*
 * Keeps one list of living selectables, joined in the constructor and left in the destructor,
 * which SyncAll walks. The pointer handlers only remember which pointer pressed; SyncState works
 * out the tint afresh from the event system's current record of it.
 */
#include "engine/ui/selectable.h"

#include "engine/ui/event_system.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {
// Allocated once and never freed, so selectables destroyed during program exit can still remove
// themselves.
std::vector<Selectable*>& Live() {
  static auto* all = new std::vector<Selectable*>();
  return *all;
}
}  // namespace

Selectable::Selectable(std::string name) : Image(std::move(name)) { Live().push_back(this); }

Selectable::~Selectable() {
  auto& all = Live();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void Selectable::SyncAll() {
  auto& all = Live();
  for (std::size_t i = 0; i < all.size(); ++i)
    if (all[i]->ActiveInHierarchy()) all[i]->SyncState();
}

bool Selectable::IsPressed() const {
  if (pressPointer_ == -1000) return false;
  const EventSystem* es = EventSystem::Current();
  const PointerEvent* p = es ? es->Pointer(pressPointer_) : nullptr;
  if (!p || p->pointerPress != this) return false;
  // The pointer may be over a child, such as a label, so its ancestors are searched for this node.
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

void Selectable::SyncState() {
  const Color tint = !IsInteractable() ? colors.disabled : IsPressed() ? colors.pressed : colors.normal;
  TargetGraphic()->SetStateTint(tint);
}

}  // namespace engine
