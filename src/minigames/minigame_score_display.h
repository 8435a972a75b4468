// minigame_score_display.h — the badge that shows what a mini-game is worth.
//
//   MiniGameScoreDisplay& badge = MiniGameScoreDisplay::Add(screen, game);
//
// A round badge at the top left of a mini-game screen with the points at
// stake: the points of a right solo answer in this phase ("3"), or, for a
// kind scored by rank, the points of the last and of the first rank ("0-5",
// in a smaller font). The result screen takes its text and font size when
// it flies the points to the players (result.h).
#pragma once
#include "engine/ui/node.h"
#include "engine/ui/text.h"
#include "game/game_state.h"

namespace spl {

class MiniGameScoreDisplay : public engine::NodeComponent {
 public:
  static constexpr float SIZE = 190;
  static constexpr float FONT_SIZE = 96;
  static constexpr float RANKED_FONT_SIZE = 60;

  // Builds the badge on `screen` and sets its text for the current mini-game.
  static MiniGameScoreDisplay& Add(engine::Node& screen, const GameState& game);
  MiniGameScoreDisplay(engine::Node& rectTransform, engine::Text& score);

  engine::Node& rectTransform;  // the badge; also the panel that fades
  engine::Node& canvasGroup;
  engine::Text& score;

  // The text for the current mini-game of `game`.
  void Init(const GameState& game);
  // Shows `points` (a substitute answer's stake).
  void Set(int points);
};

}  // namespace spl
