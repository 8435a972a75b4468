// board_pieces.h — the physical board game as the screens draw it: the
// board with the device in the middle and one quarter per seat, a quarter
// with a move from one field to the next, and a playing card.
//
//   GameBoard& board = GameBoard::Add(card, "GameBoard", 760);
//   board.Init();                       // the players' colours at their seats
//   board.PlayerMarkers[0]              // the first player's figure
//
// The move screen and the random events show the board; the tutorial shows
// the quarters, the moves and the cards.
#pragma once
#include <string>
#include <vector>

#include "engine/ui/image.h"
#include "engine/ui/node.h"
#include "game/player.h"

namespace spl {

class DoubleSidedImage;
class ResultIcon;

// One quarter of the board.
struct GameBoardPart {
  engine::Image& image;                // the quarter's picture (a colour's)
  DoubleSidedImage& actionField;       // an action field, covered until turned (hidden at first)
  engine::Image& actionMarker;         // the marker lying on it (hidden at first)
  engine::Node& playerMarkerContainer;  // where the seat's figure stands

  static GameBoardPart Add(engine::Node& parent, std::string name, float size);
};

class GameBoard : public engine::NodeComponent {
 public:
  // A square board `size` across with the device in the middle, as the
  // last child of `parent`.
  static GameBoard& Add(engine::Node& parent, std::string name, float size);
  GameBoard(engine::Node& rectTransform, engine::Image& device, std::vector<GameBoardPart> parts);

  engine::Node& rectTransform;
  engine::Image& device;
  // One per seat, in seating order: bottom left, top left, top right,
  // bottom right (round the table clockwise).
  std::vector<GameBoardPart> gameBoardParts;
  // One figure per player, in players order (made by Init).
  std::vector<engine::Image*> PlayerMarkers;

  // The quarter at every player's seat shows the player's colour with the
  // player's figure on it; the free quarters get the colours nobody plays,
  // in colour order. The `seatCount` seats round the table (AnchorInfo.Order
  // counts them clockwise from the bottom left) share the four quarters in
  // order: with six seats, seats 0 and 1 lie at the first quarter, 2 at the
  // second, 3 and 4 at the third, 5 at the fourth. Two players at one
  // quarter: the later one in seating order takes the next free quarter
  // clockwise, so every player has a figure. Init() takes the players of
  // GameManager::Players and the seats of the seat selection.
  void Init();
  void Init(const std::vector<PlayerPtr>& players, int seatCount = 4);
};

// A quarter's track with a move: the figure where it stood and where it goes.
class MoveGameBoardPart : public engine::NodeComponent {
 public:
  static MoveGameBoardPart& Add(engine::Node& parent, std::string name, float size);
  MoveGameBoardPart(engine::Image& image, engine::Image& start, engine::Image& end);

  engine::Image& image;
  engine::Image& start;
  engine::Image& end;

  void Init(const Player& player) { Init(player.Id); }
  // The quarter of colour `playerId`, its figure at both ends of the move.
  void Init(int playerId);
};

// A playing card of the board game: two sides and the icons that mark it
// as won or lost. It has no behaviour of its own.
struct Card {
  engine::Node& rectTransform;
  engine::Node& canvasGroup;
  DoubleSidedImage& image;
  ResultIcon& winnerIcon;
  ResultIcon& loserIcon;

  // A card 240 x 340, face down.
  static Card Add(engine::Node& parent, std::string name);
};

}  // namespace spl
