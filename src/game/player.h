// player.h — one participant of a game.
#pragma once
#include <any>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/core/math.h"

namespace spl {

struct RandomEventInfo;

// The seat a player chose around the device.
struct PlayerAnchorInfo {
  int Order = 0;                  // position of the seat in seating order
  engine::Vec2 anchor;            // where the seat lies on the screen edge (0..1 in both axes; y < 0.5: lower half)
  engine::Vec2 anchoredPosition;  // the seat marker's offset from that point (canvas units)
  float rotation = 0;             // degrees a marker icon at this seat turns to face its player
};

class Player {
 public:
  int Index = 0;             // position in the players list (setup order)
  int Id = 0;                // colour / figure id; indexes every per-colour table
  std::string Name;
  engine::Color Color;
  std::string Icon;          // address of the player's icon sprite
  PlayerAnchorInfo AnchorInfo;
  int Score = 0;             // never below 0
  int OldScore = 0;          // score at the end of the previous phase summary
  std::set<int> UsedJokers;  // jokers used in this game (0 elimination, 1 tip, 2 veto)
  const spl::RandomEventInfo* RandomEventInfo = nullptr;
  std::any RandomEventParameters;
  bool HasTriggeredRandomEvent = false;

  // Score becomes max(Score + score, 0).
  void AddScore(int score);
  // Score plus this player's entry in `deltaScores` (unclamped); Score when absent.
  template <typename Map>
  int NewScore(const Map& deltaScores) const {
    for (const auto& [player, delta] : deltaScores)
      if (&*player == this) return Score + delta;
    return Score;
  }
};

using PlayerPtr = std::shared_ptr<Player>;

}  // namespace spl
