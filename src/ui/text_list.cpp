/*
 * Creates a scrolling list whose items take their measured height, and adds text items to it.
 */
#include "ui/text_list.h"

namespace spl {

using namespace engine;

ui::Ref<ScrollView> TextList(Node& parent, std::string name) {
  auto list = ui::List(parent, std::move(name));
  // The settings apply only if the content is a layout group; otherwise the list keeps its
  // defaults.
  if (auto* content = dynamic_cast<LayoutGroup*>(list->Content())) {
    content->childControlHeight = true;
    content->padding = {24, 24, 20, 20};
    content->spacing = 20;
  }
  list->movementType = MovementType::Clamped;
  return list;
}

ui::Ref<Text> ListText(ScrollView& list, std::string name, const ui::Key& key, TextStyle style) {
  auto text = ui::Label(*list.Content(), std::move(name), key, style);
  // Running text starts at the upper left; other styles keep the label's own alignment.
  if (style == TextStyle::Body || style == TextStyle::Caption) text.Align(TextAlign::UpperLeft);
  return text;
}

}  // namespace spl
