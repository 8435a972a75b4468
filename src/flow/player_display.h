// player_display.h — the small components that show one player on many
// screens: the figure, the seat marker, a button with the name, a board
// that cross-fades between players, the buzzer at a seat, and the three
// that follow the active player.
//
//   PlayerMarker& marker = PlayerMarker::Add(row, "Marker");
//   marker.Init(*player);                          // colour and symbol
//   PlayerButton::Add(list, "Anna").Init(*player).button.onClick.Connect(...);
//
// Every piece is built from src/ui/player_pieces (the colour and the symbol
// of each colour id, so colour alone never tells players apart). A piece is
// a component on its node and dies with it.
//
// Node layout (names, for tests):
//   PlayerImage   <name> (the badge: disc + "Symbol")
//   PlayerMarker  <name>/{Background, Icon/Symbol}
//   PlayerButton  <name>/{Icon/Symbol, Text}   (the node is the button)
//   PlayerBoard   <name>/{Temp, Image}          (each a PlayerImage)
//   PlayerBuzzer  <name>/Marker/...             (the node is the button)
#pragma once
#include <string>

#include "engine/anim/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/node.h"
#include "engine/ui/text.h"
#include "game/player.h"

namespace spl {

// The player's figure: a disc in the colour with the colour's symbol.
class PlayerImage : public engine::NodeComponent {
 public:
  static PlayerImage& Add(engine::Node& parent, std::string name, float size = 160);
  PlayerImage(engine::Image& image, engine::Text& symbol) : image(image), symbol(symbol) {}

  engine::Image& image;
  engine::Text& symbol;

  void Init(const Player& player) { Init(player.Id); }
  void Init(int playerId);
};

// When its screen starts: the figure of GameManager's active player.
PlayerImage& ActivePlayerImage(engine::Node& parent, std::string name, float size = 160);
// The graphic takes the active player's colour (nothing without one).
void ActivePlayerGraphic(engine::Graphic& graphic);
// The text shows the active player's symbol in the colour that reads on
// `background` (the graphic it lies on).
void ActivePlayerIcon(engine::Text& icon, const engine::Color& background);

// A seat marker: the figure (`icon`) on a soft round background in the
// player's colour; the background becomes the seat's bump at the screen
// edge when the marker sits on a seat.
class PlayerMarker : public engine::NodeComponent {
 public:
  static constexpr float SIZE = 150;
  static PlayerMarker& Add(engine::Node& parent, std::string name);
  PlayerMarker(engine::Node& rectTransform, engine::Image& background, PlayerImage& icon)
      : rectTransform(rectTransform), background(background), icon(icon) {}

  engine::Node& rectTransform;
  engine::Image& background;
  PlayerImage& icon;

  // Every coloured part takes the player's colour, `icon` the symbol.
  void Init(const Player& player);
};

// A wide button with the figure and the name, in the player's colour.
class PlayerButton : public engine::NodeComponent {
 public:
  static PlayerButton& Add(engine::Node& parent, std::string name);
  PlayerButton(engine::Button& button, PlayerImage& icon, engine::Text& text)
      : rectTransform(button), button(button), icon(icon), text(text) {}

  engine::Node& rectTransform;
  engine::Button& button;
  PlayerImage& icon;
  engine::Text& text;

  PlayerButton& Init(const Player& player);
};

// A player's board: the figure, which can cross-fade to another player's.
class PlayerBoard : public engine::NodeComponent {
 public:
  static constexpr double BLEND_DURATION = 0.5;
  static PlayerBoard& Add(engine::Node& parent, std::string name, float size = 240);
  PlayerBoard(engine::Node& node, PlayerImage& temp, PlayerImage& playerImage)
      : node(node), temp(temp), playerImage(playerImage) {}

  engine::Node& node;
  PlayerImage& temp;
  PlayerImage& playerImage;

  void Init(const Player& player);
  // The current figure fades out while `player`'s fades in (0.5 s, linear).
  engine::Sequence Blend(const Player& player);

 private:
  int shownId_ = -1;
};

// The buzzer a player taps at their seat: a marker that looks exactly like
// the seat marker of the seat selection, and takes the tap. (Where
// ui/player_pieces.h is included too, its function `PlayerBuzzer` hides this
// name as a type: write `PlayerBuzzer::Add(...)` and `auto&`, or
// `class PlayerBuzzer&`.)
class PlayerBuzzer : public engine::NodeComponent {
 public:
  static PlayerBuzzer& Add(engine::Node& parent, std::string name);
  PlayerBuzzer(engine::Button& button, PlayerMarker& playerMarker) : button(button), playerMarker(playerMarker) {}

  engine::Button& button;
  PlayerMarker& playerMarker;

  // Marker for the player, placed at the player's seat (AnchorInfo): the
  // buzzer's anchors at the seat's anchor, its position the seat's offset;
  // the background moved back to the edge and grown to 1.9, the icon turned
  // to face the player.
  void Init(const Player& player);
  // Re-anchored to the centre where it stands; then, over 0.5 s, to the
  // centre with the background back under the icon and the icon upright;
  // 1 s later it shrinks away (0.4 s, in-back).
  engine::Sequence Select();
};

}  // namespace spl
