/*
 * Supplies the finite-list behaviour of the picker: indices are clamped and each item has one
 * fixed scroll position. Add wires the two arrow buttons to the base class's ScrollUp and
 * ScrollDown; Init rebuilds the labels and sizes the content to match. The base class calls
 * UpdateButtons after changes of selection or maximum, which shows only the arrows that still lead
 * somewhere.
 */
#include "ui/widgets/scroll_picker_restricted.h"

#include <algorithm>

#include "engine/anim/ease.h"
#include "engine/ui/node_tweens.h"
#include "ui/widgets/scroll_picker_parts.h"

namespace spl {

using namespace engine;

ScrollPickerRestricted& ScrollPickerRestricted::Add(Node& parent, std::string name, const ScrollPickerStyle& style) {
  PickerParts parts = BuildPickerParts(parent, std::move(name), style);
  parts.scroll->movementType = MovementType::Elastic;
  auto& picker = parts.node->AddComponent<ScrollPickerRestricted>(*parts.node, *parts.prefab, *parts.scroll,
                                                                  *parts.upButton, *parts.downButton);
  ScrollPickerRestricted* p = &picker;
  parts.up->onClick.Connect([p] { p->ScrollUp(); });
  parts.down->onClick.Connect([p] { p->ScrollDown(); });
  return picker;
}

ScrollPickerRestricted::ScrollPickerRestricted(Node& n, Text& prefab, ScrollView& scroll, Node& up, Node& down)
    : ScrollPicker(n, prefab, scroll), upButton(up), downButton(down) {}

void ScrollPickerRestricted::Init(const std::vector<std::string>& itemLabels) {
  ScrollPicker::Init(itemLabels);
  Node& content = *scrollRect.Content();
  // Init may run again with another list, so the labels of the previous one are removed first.
  for (Text* label : labels_) label->Destroy();
  labels_.clear();
  const float itemHeight = itemPrefab.SizeDelta().y;
  // The window hides all but one item, so five items of 130 leave 650 - 130 = 520 units to scroll.
  // Item 3 at position 0.75 is then 390 up, exactly its offset below.
  content.SetSizeDelta({0, itemHeight * static_cast<float>(itemCount)});
  // From the last label to the first, as a list fills from the top: label 0
  // ends at the bottom.
  for (int i = itemCount - 1; i >= 0; --i) {
    Text& label = MakeItemLabel(content, itemPrefab, itemLabels[static_cast<std::size_t>(i)]);
    label.SetAnchoredPosition({0, itemHeight * static_cast<float>(i)});
    labels_.push_back(&label);
  }
}

int ScrollPickerRestricted::ConstrainItemIndex(int itemIndex, ScrollMode) const {
  // An empty list has maximum -1; raising it to 0 keeps the upper bound from falling below the
  // lower one, which std::clamp does not allow.
  return std::clamp(itemIndex, 0, std::max(0, maxSelectedItemIndex));
}

float ScrollPickerRestricted::GetScrollPosition(int itemIndex, ScrollMode) const {
  return normalizedInterval * static_cast<float>(itemIndex);
}

void ScrollPickerRestricted::UpdateButtons(float durationFactor) {
  const double seconds = BUTTON_FADE_DURATION * durationFactor;
  auto fade = [seconds](Node& button, bool interactive) {
    button.SetInteractable(interactive);
    const float alpha = interactive ? 1.0f : 0.0f;
    if (seconds <= 0) {
      // A fade still running would overwrite the alpha set here.
      KillTweens(button);
      button.SetAlpha(alpha);
    } else {
      DoFade(button, alpha, seconds).SetEase(Ease::Linear);
    }
  };
  // With maximum 11 and item 11 selected, the up arrow goes and the down arrow stays.
  fade(upButton, selectedItemIndex < maxSelectedItemIndex);
  fade(downButton, selectedItemIndex > 0);
}

}  // namespace spl
