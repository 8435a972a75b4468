// toggle.h — on/off switches (check boxes, radio buttons) and the group that
// keeps at most one of its toggles on.
//
// A click on an interactable toggle flips it and raises `onValueChanged`
// with the new state; its check mark (any graphic) is active exactly while
// the toggle is on. In a group, turning one toggle on turns the others off;
// without `allowSwitchOff` the one that is on cannot be clicked off.
#pragma once
#include <vector>

#include "engine/core/signal.h"
#include "engine/ui/selectable.h"

namespace engine {

class ToggleGroup;

class Toggle : public Selectable {
 public:
  explicit Toggle(std::string name = "Toggle") : Selectable(std::move(name)) {}
  ~Toggle() override;

  bool IsOn() const { return isOn_; }
  // Sets the state; raises onValueChanged when it changes.
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  Graphic* Checkmark() const { return checkmark_; }
  void SetCheckmark(Graphic* g);
  ToggleGroup* Group() const { return group_; }
  // Joins a group (nullptr: leaves it). Joining while on turns the group's
  // other toggles off.
  void SetGroup(ToggleGroup* group);

  Signal<bool> onValueChanged;

  bool HandlesPointer(PointerEventKind kind) const override {
    return kind == PointerEventKind::Click || Selectable::HandlesPointer(kind);
  }
  void OnPointerClick(PointerEvent& e) override;

 private:
  friend class ToggleGroup;
  void Apply(bool on, bool notify);
  bool isOn_ = false;
  Graphic* checkmark_ = nullptr;
  ToggleGroup* group_ = nullptr;
};

// A node (usually the toggles' common parent) that links toggles.
class ToggleGroup : public Node {
 public:
  explicit ToggleGroup(std::string name = "ToggleGroup") : Node(std::move(name)) {}
  ~ToggleGroup() override;

  bool allowSwitchOff = false;

  // The first toggle of the group that is on, or nullptr.
  Toggle* ActiveToggle() const;
  bool AnyTogglesOn() const { return ActiveToggle() != nullptr; }
  void SetAllTogglesOff();
  const std::vector<Toggle*>& Toggles() const { return toggles_; }

 private:
  friend class Toggle;
  void TurnOthersOff(Toggle* on);
  std::vector<Toggle*> toggles_;
};

}  // namespace engine
