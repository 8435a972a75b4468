// saved_game.h — a game in progress as one versioned value, so that it
// survives the app being closed or killed.
//
//   SavedGame saved = game.Snapshot("Move");
//   SavedGameStore::Write(saved);               // one key, one committed write
//   ...next start...
//   auto loaded = SavedGameStore::Read();       // Found, None or Dropped
//   if (loaded.kind == LoadedGame::Found) game.Restore(loaded.game, &error);
//
// What is kept: the content set, every player (name, colour, icon, seat,
// score, old score, jokers used, whether they have had their random event
// since the last mini-game), the schedule by kind name and its
// questions by id, the mini-game number, the active and original player,
// the seating order and holder of the extra marker, the substitute flag,
// whether the card event may still be drawn, the random generator's state
// and the scene to open when the game goes on. Questions are kept by id and
// read again from their databases on restore, so a record never goes stale.
//
// `advancePending`: the last mini-game's result is applied but the game has
// not moved on yet; restoring finishes that step (`AdvanceAfterMiniGame`)
// and opens the scene it chooses.
//
// The format has a version (`SavedGame::VERSION`). A stored value of another
// version, or one that does not parse in full, is never half-read: `Read`
// deletes it and answers `Dropped` with the reason, for a notice to the
// players.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "game/player.h"

namespace spl {

struct SavedPlayer {
  int index = 0, id = 0;
  std::string name;
  engine::Color color;
  std::string icon;
  PlayerAnchorInfo anchorInfo;
  int score = 0, oldScore = 0;
  std::set<int> usedJokers;
  bool hasTriggeredRandomEvent = false;  // one event per interval, a restart included
};

struct SavedGame {
  // Raise when the meaning of a field changes; older values are dropped.
  static constexpr int VERSION = 2;

  std::string expansion;  // Expansion::id ("" for the base game)
  std::vector<SavedPlayer> players;  // in setup order
  std::vector<std::string> miniGames;  // MiniGameInfo names, mini-game 1 first
  std::vector<int> questions;          // question id of each mini-game
  int miniGameNumber = 0;
  std::optional<int> activePlayer, originalPlayer;  // player ids
  std::vector<int> extraMarkerPlayers;              // player ids in seating order
  std::optional<int> extraMarkerPlayer, previousExtraMarkerPlayer;
  bool wasSubstitutePlayerActivated = false;
  bool wasTutorialEnabled = false;
  bool cardEventIsAvailable = true;
  std::array<std::uint64_t, 4> random{};
  std::string scene;  // the screen to open when the game goes on
  bool advancePending = false;
  int saveNumber = 0;  // 1 for the game's first save, one more each time (the trace names it)

  nlohmann::json ToJson() const;
  // Null with `error` set when `json` is not a complete value of this version.
  static std::optional<SavedGame> FromJson(const nlohmann::json& json, std::string* error);
};

struct LoadedGame {
  enum Kind { None, Found, Dropped };
  Kind kind = None;
  SavedGame game;      // Found
  std::string reason;  // Dropped: why (for the log and the trace)
};

// The saved game's place in the preference store: one key.
class SavedGameStore {
 public:
  static constexpr const char* KEY = "savedGame";

  // False when the store refused the write (logged; the old value stays).
  static bool Write(const SavedGame& game);
  static LoadedGame Read();
  static bool Exists();
  static void Delete();
};

}  // namespace spl
