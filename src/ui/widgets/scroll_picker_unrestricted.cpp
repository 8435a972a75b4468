/*
 * Maps an unbounded scroll position onto a finite list by recycling a small pool of label texts.
 * Position divided by normalizedInterval is an item number that may lie below zero or past
 * itemCount: its wrapped value picks the text, its raw value the place on the wheel. Init makes
 * the pool; after that each change of the scroll value sets all of it again.
 */
#include "ui/widgets/scroll_picker_unrestricted.h"

#include <cmath>

#include "app/shared/utility.h"
#include "ui/widgets/scroll_picker_parts.h"

namespace spl {

using namespace engine;

ScrollPickerUnrestricted& ScrollPickerUnrestricted::Add(Node& parent, std::string name,
                                                        const ScrollPickerStyle& style) {
  PickerParts parts = BuildPickerParts(parent, std::move(name), style);
  auto& picker = parts.node->AddComponent<ScrollPickerUnrestricted>(*parts.node, *parts.prefab, *parts.scroll);
  ScrollPickerUnrestricted* p = &picker;
  parts.up->onClick.Connect([p] { p->ScrollUp(); });
  parts.down->onClick.Connect([p] { p->ScrollDown(); });
  return picker;
}

ScrollPickerUnrestricted::ScrollPickerUnrestricted(Node& n, Text& prefab, ScrollView& scroll)
    : ScrollPicker(n, prefab, scroll) {
  valueChanged_ = Connection(scrollRect.onValueChanged, [this](Vec2 position) { OnValueChanged(position.y); });
}

void ScrollPickerUnrestricted::Init(const std::vector<std::string>& labels) {
  ScrollPicker::Init(labels);
  itemLabels = labels;
  itemHeight = itemPrefab.SizeDelta().y;
  scrollRect.movementType = MovementType::Unrestricted;
  Node& content = *scrollRect.Content();
  content.SetSizeDelta({0, itemHeight * static_cast<float>(itemCount)});
  for (Text* text : visibleItems) text->Destroy();
  visibleItems.clear();
  if (itemCount == 0 || itemHeight <= 0) return;
  const float viewport = scrollRect.Viewport()->Size().y;
  // One label more than fills the viewport, because a wheel between two stops shows part of a row
  // at both ends: 300 units of view with rows of 100 need 3 + 1 = 4.
  const int count = static_cast<int>(std::ceil(viewport / itemHeight)) + 1;
  for (int i = 0; i < count; ++i) visibleItems.push_back(&MakeItemLabel(content, itemPrefab, std::string(), true));
  OnValueChanged(Position());
}

void ScrollPickerUnrestricted::Reset(int selected, int maximum) {
  ScrollPicker::Reset(selected, maximum);
  OnValueChanged(Position());  // the labels at once, not at the view's next update
}

// With 31 items and a maximum of 27, Nearest sends 28 back to 27 (3 steps forward, 1 back); 29 is
// a tie of 2 and 2 and goes to 0.
int ScrollPickerUnrestricted::ConstrainItemIndex(int itemIndex, ScrollMode scrollMode) const {
  if (itemCount == 0) return 0;
  const int w = Utility::WrapIndex(itemIndex, itemCount);
  if (w <= maxSelectedItemIndex) return w;
  switch (scrollMode) {
    case ScrollMode::Up: return 0;
    case ScrollMode::Down: return maxSelectedItemIndex;
    case ScrollMode::Nearest: break;
  }
  // Forward to the first item, or back to the maximum, whichever is not longer.
  return itemCount - w <= w - maxSelectedItemIndex ? 0 : maxSelectedItemIndex;
}

// With 12 items and the wheel at 11, item 0 gives delta -11; Up allows 0 to 11, so delta becomes 1
// and the target is number 12. One correction is enough while itemIndex lies within 0 to itemCount
// - 1.
float ScrollPickerUnrestricted::GetScrollPosition(int itemIndex, ScrollMode scrollMode) const {
  if (itemCount == 0) return 0;
  const int current = RoundHalfToEven(Position() / normalizedInterval);
  int delta = itemIndex - Utility::WrapIndex(current, itemCount);
  int lower = 0, upper = 0;
  switch (scrollMode) {
    case ScrollMode::Up: lower = 0, upper = itemCount - 1; break;
    case ScrollMode::Down: lower = 1 - itemCount, upper = 0; break;
    case ScrollMode::Nearest: lower = -(itemCount / 2), upper = itemCount / 2; break;
  }
  if (delta < lower) delta += itemCount;
  if (delta > upper) delta -= itemCount;
  return normalizedInterval * static_cast<float>(current + delta);
}

void ScrollPickerUnrestricted::OnValueChanged(float position) {
  if (itemCount == 0) return;
  // The small subtraction keeps rounding noise from counting as a new row: 3.00005 still gives 3,
  // while 3.2 gives 4.
  const int k = static_cast<int>(std::ceil(position / normalizedInterval - 1e-4));
  for (std::size_t j = 0; j < visibleItems.size(); ++j) {
    const int item = k - static_cast<int>(j);
    Text& label = *visibleItems[j];
    label.SetText(Utility::ElementAtWrapped(itemLabels, item));
    label.SetAnchoredPosition({0, itemHeight * static_cast<float>(item - itemCount + 1)});
  }
}

}  // namespace spl
