// score_changes.h — the score changes of one result.
//
// An insertion-ordered map from player to a signed change that holds only
// non-zero changes: the mini-games and the extra question build one, the
// result screen applies it (clamping every score at 0).
#pragma once
#include <utility>
#include <vector>

#include "game/player.h"

namespace spl {

class ScoreChanges {
 public:
  using Entry = std::pair<PlayerPtr, int>;

  // Adds `delta` to the player's change; a change that becomes 0 is removed.
  void Add(const PlayerPtr& player, int delta);
  // The change of `player`, 0 when it has none.
  int Get(const Player& player) const;
  bool Empty() const { return entries_.empty(); }
  std::size_t Size() const { return entries_.size(); }

  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  std::vector<Entry> entries_;
};

}  // namespace spl
