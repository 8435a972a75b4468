/*
 * Switches a value on and off and keeps at most one toggle of a group on. Changes run through
 * Apply, which has the group turn the others off; those calls pass false and so do not come back
 * to the group. Toggle and group point at each other, and each destructor clears the other's link.
 */
#include "engine/ui/toggle.h"

#include <algorithm>

namespace engine {

Toggle::~Toggle() { SetGroup(nullptr); }

void Toggle::SetCheckmark(Graphic* g) {
  checkmark_ = g;
  if (checkmark_) checkmark_->SetActive(isOn_);
}

void Toggle::Apply(bool on, bool notify) {
  // Set before the early return, so the checkmark is corrected even when the value stays the same.
  if (checkmark_) checkmark_->SetActive(on);
  if (on == isOn_) return;
  isOn_ = on;
  // The others report their change before this toggle does.
  if (on && group_) group_->TurnOthersOff(this);
  if (notify) onValueChanged.Emit(on);
}

void Toggle::SetIsOn(bool on) { Apply(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Apply(on, false); }

void Toggle::SetGroup(ToggleGroup* group) {
  if (group_ == group) return;
  if (group_) {
    auto& t = group_->toggles_;
    t.erase(std::remove(t.begin(), t.end(), this), t.end());
  }
  group_ = group;
  if (group_) {
    group_->toggles_.push_back(this);
    if (isOn_) group_->TurnOthersOff(this);
  }
}

void Toggle::OnPointerClick(PointerEvent& e) {
  if (IsInteractable()) {
    // Without allowSwitchOff, a click cannot turn off the group's active toggle.
    const bool locked = isOn_ && group_ && !group_->allowSwitchOff;
    if (!locked) SetIsOn(!isOn_);
  }
  Node::OnPointerClick(e);
}

ToggleGroup::~ToggleGroup() {
  // Clears the link directly, as SetGroup would erase from the list during the loop.
  for (Toggle* t : toggles_) t->group_ = nullptr;
}

Toggle* ToggleGroup::ActiveToggle() const {
  for (Toggle* t : toggles_)
    if (t->IsOn()) return t;
  return nullptr;
}

void ToggleGroup::SetAllTogglesOff() {
  // A copy: listeners may move toggles between groups.
  for (Toggle* t : std::vector<Toggle*>(toggles_)) t->SetIsOn(false);
}

void ToggleGroup::TurnOthersOff(Toggle* on) {
  for (Toggle* t : std::vector<Toggle*>(toggles_))
    if (t != on) t->SetIsOn(false);
}

}  // namespace engine
