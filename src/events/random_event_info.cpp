/*
 * Decides which kinds of random event a player can get and draws one of them. DrawRandomEvent
 * filters the list through each kind's virtual IsAvailable, and the derived kinds add their
 * condition to the base rule.
 */
#include "events/random_event_info.h"

#include <algorithm>

#include "app/game_manager.h"
#include "app/shared/utility.h"

namespace spl {

// With 5 mini-games, number 4 passes (4 < 5) and number 5 passes only with the flag set.
bool RandomEventInfo::IsAvailable(const Player&, const GameState& game) const {
  return isAvailableInLastRound || game.MiniGameNumber() < game.MiniGameCount();
}

bool RandomEventInfo::IsAvailable(const Player& player) const {
  const GameManager* manager = GameManager::Instance();
  return manager && IsAvailable(player, *manager);
}

bool CardEventInfo::IsAvailable(const Player& player, const GameState& game) const {
  if (!RandomEventInfo::IsAvailable(player, game) || !isAvailable) return false;
  const auto& players = game.Players();
  // Compares addresses, so a copy of this object would not count as held. The asking player is
  // checked too.
  return std::none_of(players.begin(), players.end(), [this](const PlayerPtr& p) { return p->RandomEventInfo == this; });
}

bool JokerEventInfo::IsAvailable(const Player& player, const GameState& game) const {
  return RandomEventInfo::IsAvailable(player, game) && !player.UsedJokers.empty();
}

// The raw pointers in the result stay owned by `kinds`, which must outlive them.
std::vector<const RandomEventInfo*> AvailableRandomEvents(const RandomEventInfoList& kinds, const Player& player,
                                                          const GameState& game) {
  std::vector<const RandomEventInfo*> out;
  for (const auto& kind : kinds)
    if (kind && kind->IsAvailable(player, game)) out.push_back(kind.get());
  return out;
}

const RandomEventInfo* DrawRandomEvent(const RandomEventInfoList& kinds, const Player& player,
                                       const GameState& game) {
  const auto available = AvailableRandomEvents(kinds, player, game);
  return available.empty() ? nullptr : Utility::RandomElement(available);
}

}  // namespace spl
