// random_event_info.h — the kinds of random event a player can draw on the
// board, and the rules that decide which of them are possible.
//
//   const RandomEventInfo* kind = DrawRandomEvent(settings.randomEvents, *player, game);
//   if (kind) manager.LoadScene(kind->sceneName);
//
// One object per kind, read from data/config/events.json (event_settings.h);
// a player's `RandomEventInfo` points at one of them for an interval, so
// "this very kind" is a pointer comparison.
//
// IsAvailable(player, game):
//   RandomEventInfo  true when `isAvailableInLastRound`, else only while the
//                    mini-game about to be played (MiniGameNumber) is not the
//                    game's last (MiniGameCount)
//   CardEventInfo    the base rule, and the card event has not been completed
//                    in this game (`isAvailable`), and no player holds this
//                    kind in the current interval
//   JokerEventInfo   the base rule, and the player has used a joker
// The one-argument form asks the running GameManager (false without one).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "game/player.h"

namespace spl {

struct RandomEventInfo {
  virtual ~RandomEventInfo() = default;

  std::string sceneName;               // the overlay that runs this kind
  bool isAvailableInLastRound = false;  // may be drawn before the game's last mini-game

  virtual bool IsAvailable(const Player& player, const GameState& game) const;
  bool IsAvailable(const Player& player) const;
};

struct CardEventInfo : RandomEventInfo {
  // Cleared when a player completes the card event; every game start sets it
  // again (RegisterEventScreens connects it to the game's signal).
  static inline bool isAvailable = true;

  bool IsAvailable(const Player& player, const GameState& game) const override;
  using RandomEventInfo::IsAvailable;
};

struct JokerEventInfo : RandomEventInfo {
  bool IsAvailable(const Player& player, const GameState& game) const override;
  using RandomEventInfo::IsAvailable;
};

using RandomEventInfoList = std::vector<std::shared_ptr<const RandomEventInfo>>;

// The kinds of `kinds` that are available for `player`, in list order.
std::vector<const RandomEventInfo*> AvailableRandomEvents(const RandomEventInfoList& kinds, const Player& player,
                                                          const GameState& game);
// One of them, drawn uniformly (engine::Random); null when none is available.
const RandomEventInfo* DrawRandomEvent(const RandomEventInfoList& kinds, const Player& player,
                                       const GameState& game);

}  // namespace spl
