/*
 * Builds the category block and its reveal. Add reads the current question once, so a later change
 * of question does not reach the labels; Show returns the sequence that uncovers them.
 */
#include "flow/category_display.h"

#include "app/game_manager.h"
#include "engine/ui/ui.h"
#include "flow/flow_pictures.h"

namespace spl {

using namespace engine;

CategoryDisplay& CategoryDisplay::Add(Node& parent, std::string name) {
  Node& node = ui::Panel(parent, std::move(name)).Size(900, 460);
  Node& holder = ui::Group(node, "Placeholder").At(ui::Anchor::Center).Size(300, 300);
  Placeholder& placeholder = Placeholder::Add(holder, "Picture", FlowPictures::Placeholder());
  Node& block = ui::Group(node, "Text");
  auto col = ui::Column(block, {.padding = 40, .spacing = 20, .align = TextAlign::MiddleCenter});
  Text& category = ui::Label(col, "Category", std::string(), TextStyle::Headline).Height(130).BestFit(60);
  Text& hint = ui::Label(col, "Hint", std::string(), TextStyle::Body).Height(200).Align(TextAlign::MiddleCenter);
  // Scale 0 keeps the block out of sight until Show. The labels stay empty when there is no game
  // or no content.
  block.SetLocalScale({0, 0});
  if (const GameManager* game = GameManager::Instance())
    if (auto content = game->CurrentMiniGameContent()) {
      category.SetText(content->category);
      hint.SetText(content->teaser);
    }
  return node.AddComponent<CategoryDisplay>(block, category, hint, placeholder);
}

// The two steps run in turn: Show(1.5) starts the growth at 1.5 s and ends at 1.9 s, overshooting
// full size shortly before.
Sequence CategoryDisplay::Show(double placeholderDuration) {
  Sequence s = ui::Sequence(text);
  s.Append(placeholder.Hide(placeholderDuration));
  s.Append(DoScale(text, 1.0f, 0.4).SetEase(Ease::OutBack));
  return s;
}

}  // namespace spl
