/*
 * Sums each player's changes, finding the entry by player object and not by id or name.
 */
#include "game/score_changes.h"

#include <algorithm>

namespace spl {

void ScoreChanges::Add(const PlayerPtr& player, int delta) {
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.first == player; });
  if (it == entries_.end()) {
    if (delta != 0) entries_.emplace_back(player, delta);
    return;
  }
  it->second += delta;
  // A later change for this player is appended at the end, not at the old place.
  if (it->second == 0) entries_.erase(it);
}

int ScoreChanges::Get(const Player& player) const {
  for (const auto& [p, d] : entries_)
    if (p.get() == &player) return d;
  return 0;
}

}  // namespace spl
