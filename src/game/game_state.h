// game_state.h — the game in progress: players, schedule, questions,
// scores, the substitute player and the extra marker, and the rules that
// decide which scene comes next.
//
// `GameManager` is a `GameState`. The rules know nothing of music, the
// server or screens: they raise the signals at the bottom when something
// happened in the game, and the layers above connect to them by name. The
// state lives from one `StartGame()` to the next.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/local_time.h"
#include "engine/core/signal.h"
#include "engine/device/device_screen.h"
#include "game/content.h"
#include "game/expansion.h"
#include "game/game_catalog.h"
#include "game/minigame_info.h"
#include "game/player.h"
#include "game/saved_game.h"

namespace spl {

// Where `EndMiniGame` goes next.
struct MiniGameRoute {
  std::string nextScene;
  bool hideScoreDisplays = false;
};

class GameState {
 public:
  virtual ~GameState() = default;

  // --- configuration (the catalogue) -------------------------------------
  const GameCatalog& Catalog() const { return GameCatalog::Current(); }
  int MiniGameCount() const { return Catalog().phaseCount * Catalog().miniGameCountPerPhase; }

  // --- run-time state ----------------------------------------------------
  bool IsTutorialEnabled = false;
  bool WasTutorialEnabled = false;
  Expansion SelectedExpansion;
  std::vector<PlayerPtr> TutorialPlayers;  // empty outside the tutorial
  bool WasSubstitutePlayerActivated = false;
  // Bundle and database of the extra question event for the selected set.
  std::string ExtraQuestionAssetBundleName;
  std::string ExtraQuestionDatabase;
  engine::LocalDateTime GameStartDateTime;
  engine::ScreenOrientation DefaultScreenOrientation = engine::ScreenOrientation::Portrait;

  const std::vector<PlayerPtr>& Players() const { return players_; }
  // Stores the list (in setup order) and lets the score displays follow it.
  void SetPlayers(std::vector<PlayerPtr> players);

  const std::vector<MiniGameInfo*>& MiniGames() const { return miniGames_; }
  const std::vector<MiniGameContentPtr>& MiniGameContents() const { return miniGameContents_; }

  int MiniGameNumber() const { return miniGameNumber_; }
  // Makes mini-game n current and records its question as played.
  void SetMiniGameNumber(int n);
  int Phase() const;
  MiniGameInfo* CurrentMiniGameInfo() const { return miniGameInfo_; }
  MiniGameContentPtr CurrentMiniGameContent() const { return miniGameContent_; }
  // Replaces the current mini-game's question (the veto joker), in the
  // schedule too. The caller records it as played (SaveBlockList).
  void SetMiniGameContent(MiniGameContentPtr content);

  PlayerPtr ActivePlayer() const { return activePlayer_; }
  void SetActivePlayer(PlayerPtr player);
  PlayerPtr OriginalPlayer() const { return originalPlayer_; }

  // --- starting a game ---------------------------------------------------
  // Steps 1-3 of a new game: flags, expansion, bundle and database names.
  void PrepareGame(bool isTutorialEnabled, const Expansion& expansion);
  // Builds the schedule and its questions and resets the scores. Returns
  // false (and sets `error` to a message for the players) when a database
  // has no valid question at all: that game cannot start.
  bool StartGame(std::string* error = nullptr);
  void InitMiniGames();
  bool InitMiniGameContents(std::string* error = nullptr);

  // --- scoring -----------------------------------------------------------
  int GetMiniGameScore(bool isCorrect, bool isSubstituteAnswer) const;
  // A solo answer's points in phase `phase` (1-based): right or wrong.
  static int MiniGameScoreInPhase(int phase, bool isCorrect);
  int GetRankedMiniGameScore(int rank) const;
  // AddScore with a trace line; `reason` as in the trace ("minigame", ...).
  void ApplyScore(Player& player, int delta, const char* reason);
  // The trace line of a score that went from `old` to the player's Score.
  static void TraceScore(const Player& player, int old, const char* reason);

  // --- substitute player -------------------------------------------------
  // One of the other players with the lowest score, drawn uniformly.
  PlayerPtr SubstitutePlayer() const;
  PlayerPtr ActivateSubstitutePlayer();

  // --- extra marker ------------------------------------------------------
  void InitExtraMarkerPlayers();
  PlayerPtr ExtraMarkerPlayer() const { return extraMarkerPlayer_; }
  void SetExtraMarkerPlayer(PlayerPtr player);
  PlayerPtr AdvanceExtraMarkerPlayer();
  PlayerPtr PreviousExtraMarkerPlayer() const { return previousExtraMarkerPlayer_; }
  int ExtraMarkerPlayerIndex() const { return extraMarkerPlayerIndex_; }

  // --- ending a mini-game ------------------------------------------------
  // Chooses the next scene, moves the marker after a solo kind, advances
  // the mini-game number and clears the random-event fields.
  MiniGameRoute AdvanceAfterMiniGame();
  // The tutorial ends: its players carry over into a real game.
  void FinishTutorialState();

  // --- a game that survives a restart (saved_game.h) ---------------------
  // The whole game as it stands, to go on at `scene` (or, with
  // `advancePending`, at the scene that ending the current mini-game
  // chooses). `cardEventIsAvailable` comes from the events layer.
  SavedGame Snapshot(const std::string& scene, bool advancePending, bool cardEventIsAvailable) const;
  // Makes `saved` the game in progress: its content set, players, schedule
  // (questions read again by id from their databases), marker and random
  // state. Sets `error` and returns false when the value does not fit this
  // build (an unknown kind, set or player, a question no longer in its
  // database); the caller then drops it and a new game starts afresh.
  bool Restore(const SavedGame& saved, std::string* error);

  // Writes the block list of `database` and raises `BlockListSaved`.
  void SaveBlockList(const std::string& database, const std::string& list);

  // --- what happened in the game (listeners are called in order) ---------
  engine::Signal<> PlayersChanged;            // SetPlayers stored a new list
  engine::Signal<> MiniGameBecameCurrent;     // SetMiniGameNumber ran (after the block list was saved)
  engine::Signal<> CardEventBecameAvailable;  // a new game: the card event may be drawn again
  engine::Signal<> ScheduleBuilt;             // StartGame chose the mini-games and their questions
  engine::Signal<> GameStarted;               // StartGame is done, scores reset (tutorial too: see IsTutorialEnabled)
  // A question's database got a new block list: (database, list).
  engine::Signal<const std::string&, const std::string&> BlockListSaved;

 private:
  std::vector<PlayerPtr> players_;
  std::vector<MiniGameInfo*> miniGames_;
  std::vector<MiniGameContentPtr> miniGameContents_;
  int miniGameNumber_ = 0;
  MiniGameInfo* miniGameInfo_ = nullptr;
  MiniGameContentPtr miniGameContent_;
  PlayerPtr activePlayer_, originalPlayer_;
  std::vector<PlayerPtr> extraMarkerPlayers_;
  PlayerPtr extraMarkerPlayer_, previousExtraMarkerPlayer_;
  int extraMarkerPlayerIndex_ = -1;
};

}  // namespace spl
