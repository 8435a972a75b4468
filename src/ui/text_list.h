// text_list.h — a scrolling list for long texts (documents, rules, credits).
//
// The plain list (ui::List) keeps its items' own heights; here every item
// takes the height it measures at the list's width, so a wrapped text of
// any length scrolls to its last line.
#pragma once
#include <string>

#include "engine/ui/ui.h"

namespace spl {

engine::ui::Ref<engine::ScrollView> TextList(engine::Node& parent, std::string name);

// A wrapped body text as the next item of `list`.
engine::ui::Ref<engine::Text> ListText(engine::ScrollView& list, std::string name, const engine::ui::Key& key,
                                       engine::TextStyle style = engine::TextStyle::Body);

}  // namespace spl
