// button.h — a button: a selectable that raises `onClick` when a pointer
// goes down and comes up on it without dragging away (event_system.h).
#pragma once
#include "engine/core/signal.h"
#include "engine/ui/selectable.h"

namespace engine {

class Button : public Selectable {
 public:
  explicit Button(std::string name = "Button") : Selectable(std::move(name)) {}

  Signal<> onClick;

  bool HandlesPointer(PointerEventKind kind) const override {
    return kind == PointerEventKind::Click || Selectable::HandlesPointer(kind);
  }
  void OnPointerClick(PointerEvent& e) override {
    if (IsInteractable()) onClick.Emit();
    Node::OnPointerClick(e);
  }
};

}  // namespace engine
