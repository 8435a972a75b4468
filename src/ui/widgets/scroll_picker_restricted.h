// scroll_picker_restricted.h — a picker over a finite list (a year), with
// an up button above the window and a down button below it.
//
//   auto& year = ScrollPickerRestricted::Add(row, "Year");
//   year.Init(yearLabels);
//   year.Reset(30);
//
// Indices are clamped to 0 ... maxSelectedItemIndex. The up button is
// usable (and shown) while a higher item may be chosen, the down button
// while a lower one exists; each fades in or out over 0.2 s.
#pragma once
#include <string>
#include <vector>

#include "ui/widgets/scroll_picker.h"

namespace spl {

class ScrollPickerRestricted : public ScrollPicker {
 public:
  static constexpr double BUTTON_FADE_DURATION = 0.2;

  // A node `name` as the last child of `parent`, `style.width` wide and
  // one item plus both buttons tall: "UpButton", the window "ScrollView"
  // (its labels under "Content") and "DownButton".
  static ScrollPickerRestricted& Add(engine::Node& parent, std::string name, const ScrollPickerStyle& style = {});

  ScrollPickerRestricted(engine::Node& node, engine::Text& itemPrefab, engine::ScrollView& scrollRect,
                         engine::Node& upButton, engine::Node& downButton);

  engine::Node& upButton;
  engine::Node& downButton;

  void Init(const std::vector<std::string>& itemLabels) override;
  int ConstrainItemIndex(int itemIndex, ScrollMode scrollMode) const override;
  float GetScrollPosition(int itemIndex, ScrollMode scrollMode) const override;

 protected:
  void UpdateButtons(float durationFactor) override;

 private:
  std::vector<engine::Text*> labels_;
};

}  // namespace spl
