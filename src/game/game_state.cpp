/*
 * Runs the rules of one game: it builds a schedule of mini-games with a question for each, keeps
 * the scores, the substitute and the extra marker, and picks the next scene. PrepareGame comes
 * first because it sets the database names that StartGame draws from; after that, each
 * AdvanceAfterMiniGame moves the game one step on. The kinds belong to the shared catalogue, and
 * preparing or starting a game changes them there. Snapshot reduces the game to names and ids, and
 * Restore turns those back into objects and puts them in place.
 */
#include "game/game_state.h"

#include <algorithm>

#include "app/shared/utility.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/trace.h"
#include "game/block_list_store.h"

namespace spl {
namespace {
// A player's id for the trace, or JSON null when there is no player.
nlohmann::json PlayerRef(const PlayerPtr& p) { return p ? nlohmann::json(p->Id) : nlohmann::json(nullptr); }
}  // namespace

// Replaces the list only: the active player, the marker and the seats keep pointing at the earlier
// player objects until they are set again.
void GameState::SetPlayers(std::vector<PlayerPtr> players) {
  players_ = std::move(players);
  PlayersChanged.Emit();
}

// Integer division groups the 1-based numbers: with four mini-games per phase, 4 gives phase 1 and
// 5 gives phase 2. The result is not capped, so number 13 gives phase 4.
int GameState::Phase() const { return (miniGameNumber_ - 1) / Catalog().miniGameCountPerPhase + 1; }

// A number outside the schedule is accepted, as happens after the last mini-game: kind and
// question become null and no block list is written, but the signal is still raised.
void GameState::SetMiniGameNumber(int n) {
  miniGameNumber_ = n;
  const bool inSchedule = n >= 1 && n <= static_cast<int>(miniGames_.size());
  miniGameInfo_ = inSchedule ? miniGames_[n - 1] : nullptr;
  miniGameContent_ = inSchedule ? miniGameContents_[n - 1] : nullptr;
  engine::Trace::Emit("minigame", {{"n", n},
                                   {"kind", miniGameInfo_ ? miniGameInfo_->name : ""},
                                   {"phase", Phase()}});
  if (miniGameInfo_ && miniGameContent_) {
    // Starts from the stored list, not from the kind's own BlockList, which already holds the
    // questions drawn for later mini-games. So a question is stored as played when its mini-game
    // is reached, and a game left early does not use up the rest.
    const std::string list =
        Utility::AddCommaSeperated(BlockListStore::Get(miniGameInfo_->Database), miniGameContent_->id);
    SaveBlockList(miniGameInfo_->Database, list);
  }
  MiniGameBecameCurrent.Emit();
}

// With a number outside the schedule only the current question changes, and the schedule keeps its
// entries.
void GameState::SetMiniGameContent(MiniGameContentPtr content) {
  miniGameContent_ = std::move(content);
  if (miniGameNumber_ >= 1 && miniGameNumber_ <= static_cast<int>(miniGameContents_.size()))
    miniGameContents_[static_cast<std::size_t>(miniGameNumber_ - 1)] = miniGameContent_;
}

// The store is written before the signal, so a listener that reads the store finds the new list.
void GameState::SaveBlockList(const std::string& database, const std::string& list) {
  BlockListStore::Set(database, list);
  engine::Trace::Emit("blocklist", {{"db", database}, {"list", list}});
  BlockListSaved.Emit(database, list);
}

// The original player stays as the last substitution left it; it is written to the trace here but
// not cleared.
void GameState::SetActivePlayer(PlayerPtr player) {
  activePlayer_ = std::move(player);
  engine::Trace::Emit("active", {{"player", PlayerRef(activePlayer_)},
                                 {"original", PlayerRef(originalPlayer_)},
                                 {"substitute", false}});
}

void GameState::PrepareGame(bool isTutorialEnabled, const Expansion& expansion) {
  IsTutorialEnabled = isTutorialEnabled;
  // StartGame reads this flag to recognise a game that follows the tutorial, so calling
  // PrepareGame between FinishTutorialState and StartGame loses that mark.
  WasTutorialEnabled = false;
  WasSubstitutePlayerActivated = false;
  SelectedExpansion = expansion;
  // The names are built anew from their roots each time, so preparing a second game replaces the
  // earlier set's id instead of adding to it.
  for (auto* list : {&Catalog().soloGames, &Catalog().battleGames})
    for (MiniGameInfo* k : *list) {
      k->AssetBundleName = k->assetBundleNameRoot + expansion.id;
      k->Database = expansion.GetDatabase(k->databaseRoot);
    }
  ExtraQuestionAssetBundleName = "extraquestion" + expansion.id;
  ExtraQuestionDatabase = expansion.GetDatabase("ExtraQuestion");
}

// A failed draw returns before scores, mini-game number or signals are touched, though the
// schedule itself has already been replaced. On success MiniGameBecameCurrent,
// CardEventBecameAvailable and ScheduleBuilt are raised while the players still have their old
// scores; a listener that needs the reset scores must wait for GameStarted.
bool GameState::StartGame(std::string* error) {
  InitMiniGames();
  if (!InitMiniGameContents(error)) return false;
  SetMiniGameNumber(1);
  CardEventBecameAvailable.Emit();
  ScheduleBuilt.Emit();
  for (auto& p : players_) {
    const int old = p->Score;
    p->Score = Catalog().startingScore;
    p->UsedJokers.clear();
    engine::Trace::Emit("score", {{"player", p->Id}, {"old", old}, {"new", p->Score},
                                  {"delta", p->Score - old}, {"reason", "start"}});
  }
  nlohmann::json players = nlohmann::json::array(), kinds = nlohmann::json::array();
  for (auto& p : players_) players.push_back({{"index", p->Index}, {"player", p->Id}, {"name", p->Name}});
  // A tutorial shorter than the schedule leaves null slots, which are traced as empty names.
  for (auto* k : miniGames_) kinds.push_back(k ? k->name : "");
  engine::Trace::Emit("game.start", {{"tutorial", IsTutorialEnabled}, {"expansion", SelectedExpansion.id},
                                     {"players", players}});
  engine::Trace::Emit("schedule", {{"kinds", kinds}});
  // After the tutorial the players keep their seats: the real game's trace
  // names them again, as a game's own record.
  if (WasTutorialEnabled && !extraMarkerPlayers_.empty()) InitExtraMarkerPlayers();
  GameStarted.Emit();
  return true;
}

// Each phase gets solo kinds in all slots but the last, which takes a battle kind. With four per
// phase, the second phase fills indices 4 to 7: solos in 4 to 6 and the battle in 7. Both lists
// must have entries, because their sizes are used as divisors.
void GameState::InitMiniGames() {
  const GameCatalog& c = Catalog();
  miniGames_.assign(static_cast<std::size_t>(MiniGameCount()), nullptr);
  if (IsTutorialEnabled) {
    for (std::size_t i = 0; i < c.tutorialGames.size() && i < miniGames_.size(); ++i) miniGames_[i] = c.tutorialGames[i];
    return;
  }
  // The catalogue's lists are shuffled in place, as the configuration objects are shared.
  auto& solo = const_cast<std::vector<MiniGameInfo*>&>(c.soloGames);
  const int perPhase = c.miniGameCountPerPhase;
  for (int p = 0; p < c.phaseCount; ++p) {
    const int b = p * perPhase;
    // A new shuffle for each phase changes the order. Within a phase no solo entry repeats unless
    // the list is shorter than the solo slots, when the remainder starts it again.
    Utility::Shuffle(solo);
    for (int k = 0; k <= perPhase - 2; ++k)
      miniGames_[static_cast<std::size_t>(b + k)] = solo[static_cast<std::size_t>(k) % solo.size()];
    miniGames_[static_cast<std::size_t>(b + perPhase - 1)] =
        c.battleGames[static_cast<std::size_t>(p) % c.battleGames.size()];
  }
  // The tutorial returned earlier, so it leaves the order of the introductions alone.
  for (MiniGameInfo* k : solo) Utility::Shuffle(k->moderations);
}

bool GameState::InitMiniGameContents(std::string* error) {
  const GameCatalog& c = Catalog();
  miniGameContents_.assign(miniGames_.size(), nullptr);
  // Loads each kind's working copy of its block list. ReadContent adds every drawn id to that
  // copy, so a kind that appears twice in the schedule does not draw the same question again;
  // reloading here drops ids left from an earlier schedule.
  for (auto* list : {&c.soloGames, &c.battleGames})
    for (MiniGameInfo* k : *list) k->BlockList = BlockListStore::Get(k->Database);
  // For the tutorial, whose kinds may be other objects, too.
  for (MiniGameInfo* k : c.tutorialGames)
    if (IsTutorialEnabled) k->BlockList = BlockListStore::Get(k->Database);

  // Grows over the whole game, not per phase, so solo questions favour categories not yet used.
  // Battle questions neither add to it nor are ranked by it.
  std::vector<std::string> categoryBlockList;
  std::vector<int> positions(static_cast<std::size_t>(c.miniGameCountPerPhase));
  for (std::size_t i = 0; i < positions.size(); ++i) positions[i] = static_cast<int>(i);
  for (int p = 0; p < c.phaseCount; ++p) {
    // The slots draw in random order, so the question bound to a date, which the first draw
    // prefers, does not always land in the phase's first slot.
    Utility::Shuffle(positions);
    // Each phase first prefers dated questions; once one is drawn, the remaining slots of that
    // phase prefer undated ones. It is a preference, so a database with nothing else can still
    // supply a second dated question.
    bool preferCurrent = true;
    for (int pos : positions) {
      const std::size_t index = static_cast<std::size_t>(p * c.miniGameCountPerPhase + pos);
      MiniGameInfo* info = miniGames_[index];
      if (!info) continue;
      static const std::vector<std::string> none;
      ContentChoice choice = info->ReadContent(preferCurrent, info->isSolo ? categoryBlockList : none);
      // One kind without a question stops the whole start. The caller gets just the database name,
      // while the detailed cause goes to the trace.
      if (!choice.content) {
        engine::Trace::Emit("error", {{"where", "InitMiniGameContents"},
                                      {"message", info->Database + ": " +
                                                      (choice.error.empty() ? "no valid question" : choice.error)}});
        if (error) *error = info->Database;
        return false;
      }
      if (info->isSolo) categoryBlockList.push_back(choice.content->category);
      if (choice.content->IsDated()) preferCurrent = false;
      engine::Trace::Emit("question", {{"n", index + 1}, {"kind", info->name}, {"db", info->Database},
                                       {"id", choice.content->id}, {"category", choice.content->category},
                                       {"dated", choice.content->IsDated()}, {"step", QueryStepName(choice.step)}});
      miniGameContents_[index] = std::move(choice.content);
    }
  }
  return true;
}

// A substitute's answer earns 2 or 0 in any phase, so a wrong one costs nothing.
int GameState::GetMiniGameScore(bool isCorrect, bool isSubstituteAnswer) const {
  if (isSubstituteAnswer) return isCorrect ? 2 : 0;
  return MiniGameScoreInPhase(Phase(), isCorrect);
}

// Both stakes rise by one per phase: 3 or 0 in phase 1, 4 or -1 in phase 2, 5 or -2 in phase 3.
int GameState::MiniGameScoreInPhase(int phase, bool isCorrect) {
  const int i = phase - 1;
  return isCorrect ? i + 3 : -i;
}

// Player count and phase are clamped to the table's bounds, so phase 4, reached after the last
// mini-game, reads the phase 3 row. A rank outside 1 to 4 scores 0 instead of being clamped.
int GameState::GetRankedMiniGameScore(int rank) const {
  const int players = std::clamp(static_cast<int>(players_.size()), 2, 4);
  const int phase = std::clamp(Phase(), 1, 3);
  if (rank < 1 || rank > 4) return 0;
  return Catalog().rankedScores[static_cast<std::size_t>(players - 2)][static_cast<std::size_t>(phase - 1)]
                               [static_cast<std::size_t>(rank - 1)];
}

// The traced delta is the change the score really made, which is why the old value is kept before
// AddScore.
void GameState::ApplyScore(Player& player, int delta, const char* reason) {
  const int old = player.Score;
  player.AddScore(delta);
  TraceScore(player, old, reason);
}

void GameState::TraceScore(const Player& player, int old, const char* reason) {
  engine::Trace::Emit("score", {{"player", player.Id}, {"old", old}, {"new", player.Score},
                                {"delta", player.Score - old}, {"reason", reason}});
}

// With the active player left out and the others at 3, 3 and 7, the draw is between the two at 3.
// Null when nobody else plays. Each call draws again, so a caller that needs one answer must keep
// it.
PlayerPtr GameState::SubstitutePlayer() const {
  std::vector<PlayerPtr> others;
  for (const auto& p : players_)
    if (p != activePlayer_) others.push_back(p);
  if (others.empty()) return nullptr;
  int lowest = others.front()->Score;
  for (const auto& p : others) lowest = std::min(lowest, p->Score);
  std::vector<PlayerPtr> candidates;
  for (const auto& p : others)
    if (p->Score == lowest) candidates.push_back(p);
  return Utility::RandomElement(candidates);
}

PlayerPtr GameState::ActivateSubstitutePlayer() {
  // Remembered before the draw, which leaves out activePlayer_ and so needs it to be the original
  // player still. A second call would record the first substitute as the original.
  originalPlayer_ = activePlayer_;
  PlayerPtr substitute = SubstitutePlayer();
  WasSubstitutePlayerActivated = true;
  activePlayer_ = substitute;
  engine::Trace::Emit("active", {{"player", PlayerRef(activePlayer_)}, {"original", PlayerRef(originalPlayer_)},
                                 {"substitute", true}});
  return activePlayer_;
}

// Sorts a copy by seat, leaving players_ in setup order; equal seats keep that order. The marker's
// holder and index are not set here.
void GameState::InitExtraMarkerPlayers() {
  extraMarkerPlayers_ = players_;
  std::stable_sort(extraMarkerPlayers_.begin(), extraMarkerPlayers_.end(),
                   [](const PlayerPtr& a, const PlayerPtr& b) { return a->AnchorInfo.Order < b->AnchorInfo.Order; });
  nlohmann::json seats = nlohmann::json::array();
  for (auto& p : extraMarkerPlayers_) seats.push_back(p->Id);
  engine::Trace::Emit("seats", {{"players", seats}});
}

// Call it after the seats are known, since the index is looked up among them. A player without a
// seat, or null, gives -1, from which the next advance goes to the first seat.
void GameState::SetExtraMarkerPlayer(PlayerPtr player) {
  const PlayerPtr previous = extraMarkerPlayer_;
  extraMarkerPlayer_ = std::move(player);
  auto it = std::find(extraMarkerPlayers_.begin(), extraMarkerPlayers_.end(), extraMarkerPlayer_);
  extraMarkerPlayerIndex_ = it == extraMarkerPlayers_.end() ? -1 : static_cast<int>(it - extraMarkerPlayers_.begin());
  engine::Trace::Emit("marker", {{"player", PlayerRef(extraMarkerPlayer_)}, {"previous", PlayerRef(previous)}});
}

// Without seats the holder stays as it is. Otherwise the marker goes one seat on and wraps: with
// three seats, index 2 is followed by 0.
PlayerPtr GameState::AdvanceExtraMarkerPlayer() {
  if (extraMarkerPlayers_.empty()) return extraMarkerPlayer_;
  previousExtraMarkerPlayer_ = extraMarkerPlayer_;
  const int n = static_cast<int>(extraMarkerPlayers_.size());
  extraMarkerPlayerIndex_ = Utility::WrapIndex(extraMarkerPlayerIndex_ + 1, n);
  extraMarkerPlayer_ = extraMarkerPlayers_[static_cast<std::size_t>(extraMarkerPlayerIndex_)];
  engine::Trace::Emit("marker", {{"player", PlayerRef(extraMarkerPlayer_)},
                                 {"previous", PlayerRef(previousExtraMarkerPlayer_)}});
  return extraMarkerPlayer_;
}

MiniGameRoute GameState::AdvanceAfterMiniGame() {
  MiniGameRoute route;
  // Number and kind are read before SetMiniGameNumber replaces them, since the route and its trace
  // concern the mini-game that just ended.
  const int n = miniGameNumber_;
  const bool wasSolo = miniGameInfo_ && miniGameInfo_->isSolo;
  const int tutorialLength = static_cast<int>(Catalog().tutorialGames.size());
  bool advance = true;
  // The last tutorial mini-game stays current, and the marker does not move.
  if (IsTutorialEnabled && n >= tutorialLength) {
    route.nextScene = "Round4End";
    advance = false;
  } else if (IsTutorialEnabled) {
    route.hideScoreDisplays = true;
    // After the third tutorial mini-game, players who have not yet seen a substitute are sent to
    // that lesson first.
    route.nextScene = (n == 3 && !WasSubstitutePlayerActivated) ? "SubstitutePlayerTutorial"
                                                                  : "Round" + std::to_string(n) + "Move";
  } else if (n % Catalog().miniGameCountPerPhase == 0) {
    route.nextScene = "PhaseEnd";
  } else {
    route.hideScoreDisplays = true;
    route.nextScene = wasSolo ? "Move" : "MiniGameSplash";
  }
  if (advance) {
    // Moved before the number, so listeners to MiniGameBecameCurrent see the new holder.
    if (wasSolo) AdvanceExtraMarkerPlayer();
    SetMiniGameNumber(n + 1);
  }
  for (auto& p : players_) {
    p->RandomEventInfo = nullptr;
    p->RandomEventParameters.reset();
    p->HasTriggeredRandomEvent = false;
  }
  engine::Trace::Emit("route", {{"n", n}, {"next", route.nextScene}});
  return route;
}

SavedGame GameState::Snapshot(const std::string& scene, bool advancePending, bool cardEventIsAvailable) const {
  auto id = [](const PlayerPtr& p) { return p ? std::optional<int>(p->Id) : std::nullopt; };
  SavedGame g;
  g.expansion = SelectedExpansion.id;
  for (const PlayerPtr& p : players_)
    g.players.push_back({p->Index, p->Id, p->Name, p->Color, p->Icon, p->AnchorInfo, p->Score, p->OldScore,
                         p->UsedJokers, p->HasTriggeredRandomEvent});
  for (std::size_t i = 0; i < miniGames_.size(); ++i) {
    // Empty slots are saved as an empty name and question 0, which keeps both lists aligned with
    // the schedule.
    g.miniGames.push_back(miniGames_[i] ? miniGames_[i]->name : "");
    g.questions.push_back(i < miniGameContents_.size() && miniGameContents_[i] ? miniGameContents_[i]->id : 0);
  }
  g.miniGameNumber = miniGameNumber_;
  g.activePlayer = id(activePlayer_);
  g.originalPlayer = id(originalPlayer_);
  for (const PlayerPtr& p : extraMarkerPlayers_) g.extraMarkerPlayers.push_back(p->Id);
  g.extraMarkerPlayer = id(extraMarkerPlayer_);
  g.previousExtraMarkerPlayer = id(previousExtraMarkerPlayer_);
  g.wasSubstitutePlayerActivated = WasSubstitutePlayerActivated;
  g.wasTutorialEnabled = WasTutorialEnabled;
  g.cardEventIsAvailable = cardEventIsAvailable;
  g.random = engine::Random::GetState();
  g.scene = scene;
  g.advancePending = advancePending;
  return g;
}

// Checks into local variables first and replaces players and schedule only once everything has
// been found. StartGame's own signals are not raised, as no new game begins.
bool GameState::Restore(const SavedGame& saved, std::string* error) {
  auto fail = [error](std::string message) {
    if (error) *error = std::move(message);
    return false;
  };
  const Expansion* expansion = nullptr;
  for (const Expansion& e : Catalog().expansions)
    if (e.id == saved.expansion) expansion = &e;
  if (!expansion) return fail("unknown content set \"" + saved.expansion + "\"");
  if (saved.miniGames.size() != static_cast<std::size_t>(MiniGameCount()))
    return fail("a schedule of " + std::to_string(saved.miniGames.size()) + " mini-games");
  if (saved.miniGameNumber < 1 || saved.miniGameNumber > MiniGameCount())
    return fail("mini-game number " + std::to_string(saved.miniGameNumber));

  std::vector<PlayerPtr> players;
  for (const SavedPlayer& sp : saved.players) {
    auto p = std::make_shared<Player>();
    p->Index = sp.index;
    p->Id = sp.id;
    p->Name = sp.name;
    p->Color = sp.color;
    p->Icon = sp.icon;
    p->AnchorInfo = sp.anchorInfo;
    // A negative saved score is raised to 0.
    p->Score = std::max(sp.score, 0);
    p->OldScore = sp.oldScore;
    p->UsedJokers = sp.usedJokers;
    p->HasTriggeredRandomEvent = sp.hasTriggeredRandomEvent;
    players.push_back(std::move(p));
  }
  // An absent id is valid and yields null; an id that matches no player is a failure.
  auto byId = [&players](const std::optional<int>& id, PlayerPtr* out) {
    out->reset();
    if (!id) return true;
    for (const PlayerPtr& p : players)
      if (p->Id == *id) *out = p;
    return *out != nullptr;
  };
  PlayerPtr active, original, marker, previousMarker;
  if (!byId(saved.activePlayer, &active) || !byId(saved.originalPlayer, &original) ||
      !byId(saved.extraMarkerPlayer, &marker) || !byId(saved.previousExtraMarkerPlayer, &previousMarker))
    return fail("a player id that is not among the players");
  std::vector<PlayerPtr> seats;
  for (int id : saved.extraMarkerPlayers) {
    PlayerPtr p;
    if (!byId(id, &p)) return fail("a seat of no player");
    seats.push_back(p);
  }

  std::vector<MiniGameInfo*> kinds;
  for (const std::string& name : saved.miniGames) {
    MiniGameInfo* info = Catalog().Find(name);
    if (!info) return fail("unknown mini-game kind \"" + name + "\"");
    kinds.push_back(info);
  }
  // Has to precede the queries, which use the database names it sets. A failure after this point
  // therefore leaves the flags and the selected set changed, with the old players and schedule in
  // place.
  PrepareGame(false, *expansion);
  std::vector<MiniGameContentPtr> contents;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    std::string dbError;
    // Selects by id alone, so a question that is now blocked or past its date can still be
    // resumed.
    const auto row = Utility::QueryRandomRow(kinds[i]->Database, {"id = ?", {std::int64_t{saved.questions[i]}}}, &dbError);
    MiniGameContentPtr content = row ? kinds[i]->MakeContent(*row) : nullptr;
    if (!content || !content->Problem().empty())
      return fail("question " + std::to_string(saved.questions[i]) + " of " + kinds[i]->Database +
                  (dbError.empty() ? " not playable" : ": " + dbError));
    contents.push_back(std::move(content));
  }
  for (auto* list : {&Catalog().soloGames, &Catalog().battleGames})
    for (MiniGameInfo* k : *list) k->BlockList = BlockListStore::Get(k->Database);

  // Set after PrepareGame, which clears both flags.
  WasTutorialEnabled = saved.wasTutorialEnabled;
  WasSubstitutePlayerActivated = saved.wasSubstitutePlayerActivated;
  TutorialPlayers.clear();
  SetPlayers(std::move(players));
  miniGames_ = std::move(kinds);
  miniGameContents_ = std::move(contents);
  // Assigned directly: SetMiniGameNumber would add the current question to the stored block list
  // again.
  miniGameNumber_ = saved.miniGameNumber;
  miniGameInfo_ = miniGames_[static_cast<std::size_t>(miniGameNumber_ - 1)];
  miniGameContent_ = miniGameContents_[static_cast<std::size_t>(miniGameNumber_ - 1)];
  activePlayer_ = active;
  originalPlayer_ = original;
  extraMarkerPlayers_ = std::move(seats);
  extraMarkerPlayer_ = marker;
  previousExtraMarkerPlayer_ = previousMarker;
  // The index is not saved but found again from the holder's seat.
  auto it = std::find(extraMarkerPlayers_.begin(), extraMarkerPlayers_.end(), extraMarkerPlayer_);
  extraMarkerPlayerIndex_ = it == extraMarkerPlayers_.end() ? -1 : static_cast<int>(it - extraMarkerPlayers_.begin());
  // Comes after the queries, so a draw made during loading cannot shift the restored sequence. A
  // refused state does not stop the restore.
  if (!engine::Random::SetState(saved.random)) engine::Log::Warning("saved random state refused; the draws go on");
  MiniGameBecameCurrent.Emit();
  return true;
}

// Players, seats and marker stay as they are; the next StartGame resets the scores and traces the
// seats again.
void GameState::FinishTutorialState() {
  TutorialPlayers.clear();
  IsTutorialEnabled = false;
  WasTutorialEnabled = true;
}

}  // namespace spl
