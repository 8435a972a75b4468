// scroll_picker_unrestricted.h — an endless picker wheel (months, days):
// after the last item comes the first again, both ways.
//
//   auto& day = ScrollPickerUnrestricted::Add(row, "Day");
//   day.Init(dayLabels);                 // "1" ... "31"
//   day.Reset(14, daysInMonth - 1);
//
// Indices wrap (i modulo n). An index above maxSelectedItemIndex (the 31st
// in a 30-day month) is replaced by the first item when turning up, the
// maximum when turning down, and the nearer of the two otherwise. A turn
// goes to the next occurrence of the item in the asked direction (or the
// nearest one), never across the whole wheel: up from December is January,
// one step. A few label texts are recycled as the wheel turns, so it turns
// without end at no cost.
#pragma once
#include <string>
#include <vector>

#include "ui/widgets/scroll_picker.h"

namespace spl {

class ScrollPickerUnrestricted : public ScrollPicker {
 public:
  // Built like the restricted picker (scroll_picker_parts.h); both arrow
  // buttons always work.
  static ScrollPickerUnrestricted& Add(engine::Node& parent, std::string name, const ScrollPickerStyle& style = {});

  ScrollPickerUnrestricted(engine::Node& node, engine::Text& itemPrefab, engine::ScrollView& scrollRect);

  std::vector<std::string> itemLabels;
  std::vector<engine::Text*> visibleItems;
  float itemHeight = 0;

  void Init(const std::vector<std::string>& itemLabels) override;
  using ScrollPicker::Reset;
  void Reset(int selectedItemIndex, int maxSelectedItemIndex) override;
  int ConstrainItemIndex(int itemIndex, ScrollMode scrollMode) const override;
  float GetScrollPosition(int itemIndex, ScrollMode scrollMode) const override;
  // Bound to the scroll view's value change: puts the recycled labels
  // where the wheel shows them.
  void OnValueChanged(float position);

 private:
  engine::Connection valueChanged_;
};

}  // namespace spl
