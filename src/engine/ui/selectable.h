// selectable.h — the base of widgets a player presses: buttons, toggles,
// sliders, text fields, scroll views' handles.
//
// A selectable is an image (its background; fully transparent for an
// invisible touch area) that reacts to the pointer only while it is
// interactable: active, and every panel above it interactable. It tints its
// target graphic (itself unless told otherwise) by state: normal, pressed
// (a pointer went down on it and is over it), disabled (not interactable).
// The tint is the graphic's state tint, so colour fades of the graphic still
// work. The target should be this node or one drawn after it (a child).
// States are brought up to date once a frame, before drawing (`SyncAll`).
#pragma once
#include "engine/ui/image.h"

namespace engine {

struct ColorBlock {
  Color normal{1, 1, 1, 1};
  Color pressed{0.82f, 0.82f, 0.82f, 1};
  Color disabled{0.8f, 0.8f, 0.8f, 0.55f};
};

class Selectable : public Image {
 public:
  explicit Selectable(std::string name);
  ~Selectable() override;

  ColorBlock colors;
  Graphic* TargetGraphic() const { return target_ ? target_ : const_cast<Selectable*>(this); }
  void SetTargetGraphic(Graphic* g) { target_ = g; }

  bool IsInteractable() const { return ActiveInHierarchy() && InteractableInHierarchy(); }
  // A pointer that went down on this node is still down and over it.
  bool IsPressed() const;

  bool HandlesPointer(PointerEventKind kind) const override;
  void OnPointerDown(PointerEvent& e) override;
  void OnPointerUp(PointerEvent& e) override;

  // Shows the state of every active selectable (the frame loop calls it
  // before drawing: a press, a panel made non-interactable).
  static void SyncAll();

 protected:
  // Brings what shows the state up to date; overrides call the base.
  virtual void SyncState();

 private:
  Graphic* target_ = nullptr;
  int pressPointer_ = -1000;
};

}  // namespace engine
