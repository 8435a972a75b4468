// substitute_player_display.h — the card that calls the substitute player.
//
//   SubstitutePlayerDisplay& display = SubstitutePlayerDisplay::Add(screen, replaced->Name);
//   display.nextButton.onClick.Connect([this] { OnSubstitutePlayerNextClick(); });
//   co_await display.Show(*substitute, iconWorldPosition);
//
// After a wrong first answer of a solo game the question goes to another
// player. The card names the player who missed ("SubstitutePlayer.Text"
// with his name), the substitute's badge flies in from his score bar to
// the middle of the card, his name stands below it, and "Next" opens the
// question for him.
//
// Nodes: Substitute/Content (the card: Headline, Text, Name, Next) and
// Substitute/Marker (the badge, rebuilt for every Show).
#pragma once
#include <string>

#include "engine/anim/tween.h"
#include "engine/core/math.h"
#include "engine/ui/button.h"
#include "engine/ui/node.h"
#include "engine/ui/text.h"
#include "game/player.h"

namespace spl {

class SubstitutePlayerDisplay : public engine::NodeComponent {
 public:
  static constexpr float MARKER_SIZE = 200;
  // Where the badge lands, from the card's centre.
  static constexpr engine::Vec2 MARKER_POSITION{0, -60};

  // Builds the hidden display on `screen`; `replacedName` is the name of
  // the player who is about to be replaced.
  static SubstitutePlayerDisplay& Add(engine::Node& screen, const std::string& replacedName);
  SubstitutePlayerDisplay(engine::Node& root, engine::Node& content, engine::Text& name, engine::Button& next);

  engine::Node& root;
  engine::Node& content;  // the card; the panel that fades
  engine::Text& playerName;
  engine::Button& nextButton;
  engine::Node* playerMarker = nullptr;

  // `start`: world position of the substitute's score bar icon.
  engine::Sequence Show(const Player& player, engine::Vec2 start);
  engine::Sequence Hide();
};

}  // namespace spl
