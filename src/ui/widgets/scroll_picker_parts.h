// scroll_picker_parts.h — the nodes both pickers are made of (used by their
// builders only).
//
//   node "Name" (width x (itemHeight + 2 buttonSize))
//     "UpButton"   panel with the arrow button "Button" (top)
//     "Window"     the rounded field behind the item in view
//     "ScrollView" one item tall, clipping; its "Content" holds the labels
//     "DownButton" panel with the arrow button "Button" (bottom)
//     "ItemPrefab" the inactive template label
#pragma once
#include <string>

#include "engine/ui/button.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "ui/widgets/scroll_picker.h"

namespace spl {

struct PickerParts {
  engine::Node* node = nullptr;
  engine::Text* prefab = nullptr;
  engine::ScrollView* scroll = nullptr;
  engine::Node* upButton = nullptr;
  engine::Node* downButton = nullptr;
  engine::Button* up = nullptr;
  engine::Button* down = nullptr;
};

PickerParts BuildPickerParts(engine::Node& parent, std::string name, const ScrollPickerStyle& style);

// A label made from the template, as the last child of `content`, anchored
// at the content's bottom edge (`fromTop`: its top edge) with its pivot there.
engine::Text& MakeItemLabel(engine::Node& content, const engine::Text& prefab, const std::string& text,
                            bool fromTop = false);

}  // namespace spl
