// category_display.h — the category of the chosen question and its teaser,
// revealed on the mini-game splash once a placeholder has burst.
//
//   display.Show(1.5);   // the placeholder vanishes over 1.5 s, then the block grows
//
// Node layout: <name>/{Placeholder/Picture, Text/{Category, Hint}}.
#pragma once
#include <string>

#include "engine/anim/tween.h"
#include "engine/ui/node.h"
#include "engine/ui/text.h"
#include "ui/widgets/placeholder.h"

namespace spl {

class CategoryDisplay : public engine::NodeComponent {
 public:
  // Shows the current question's category and teaser (MiniGameContent).
  static CategoryDisplay& Add(engine::Node& parent, std::string name = "CategoryDisplay");
  CategoryDisplay(engine::Node& text, engine::Text& category, engine::Text& hint, Placeholder& placeholder)
      : text(text), category(category), hint(hint), placeholder(placeholder) {}

  engine::Node& text;  // the category block
  engine::Text& category;
  engine::Text& hint;
  Placeholder& placeholder;

  // The placeholder vanishes over `placeholderDuration`, then the block
  // grows from 0 (0.4 s, out-back).
  engine::Sequence Show(double placeholderDuration);
};

}  // namespace spl
