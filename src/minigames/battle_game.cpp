/*
 * Supplies the steps that a battle mini-game shares with others of its sort: the voices, the
 * choice of a question that can be shown, the scoring by rank, and the result screen with the way
 * on. BuildOverlays has to run before anything can reach ShowResult, because it creates the
 * `result` and `miniGameScoreDisplay` used there. LoadAudio fills one sequence per player, indexed
 * like Players(), and ScoreRanks leaves the points in `deltaScores` for a later ShowResult. From
 * the result screen, OnResultNextClick either ends the mini-game or shows the victory.
 */
#include "minigames/battle_game.h"

#include "app/shared/ui_fades.h"
#include "app/shared/utility.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/runtime/scene_canvas.h"
#include "engine/ui/ui.h"

namespace spl {

using namespace engine;

// `clips` stays a reference, so the settings passed in must outlive the game; `solutionClips` is a
// copy, so replacing it leaves those settings unchanged.
BattleGame::BattleGame(Scene& s, const std::string& sceneName, const BattleClips& c)
    : MiniGameFrame(s, sceneName), clips(c), solutionClips(c.solutionClips) {}

BattleGame::~BattleGame() = default;

void BattleGame::BuildOverlays() {
  miniGameScoreDisplay = &MiniGameScoreDisplay::Add(canvasGroup, manager);
  result = std::make_unique<Result>(scene, canvasGroup);
  result->nextButton.onClick.Connect([this] { OnResultNextClick(); });
}

Task<> BattleGame::LoadAudio() {
  // A copy of the list, so the indexes used after each co_await still refer to the same players.
  const std::vector<PlayerPtr> players = Players();
  const int n = static_cast<int>(players.size());
  playerAudioSequences.clear();
  auto solution = std::make_shared<AudioSequence>();
  solutionAudioSequence = solution;
  if (n == 0) co_return;
  // The tutorial has one clip per player and no separate rules clip. A player beyond the end of
  // the clip list still gets a sequence, so the indexes of `playerAudioSequences` keep matching
  // the players.
  if (manager.IsTutorialEnabled) {
    for (int i = 0; i < n; ++i) {
      auto sequence = std::make_shared<AudioSequence>();
      if (i == 0) co_await sequence->AddMiniGameTask();
      if (i < static_cast<int>(clips.playerClipsTutorial.size()))
        co_await sequence->Add(clips.playerClipsTutorial[static_cast<std::size_t>(i)].GetAssetReference(*players[static_cast<std::size_t>(i)]));
      playerAudioSequences.push_back(sequence);
    }
    co_await solution->Add(clips.solutionClipTutorial);
    co_return;
  }
  // Clamps the turn to the clips there are: with 3 clips, element 5 becomes 2. An empty list gives
  // an empty ClipReference instead of an index into nothing.
  const auto call = [&](int element, int player) {
    const int last = static_cast<int>(clips.playerClips.size()) - 1;
    const int e = std::clamp(element, 0, std::max(last, 0));
    return clips.playerClips.empty() ? ClipReference()
                                     : clips.playerClips[static_cast<std::size_t>(e)].GetAssetReference(
                                           *players[static_cast<std::size_t>(player)]);
  };
  auto first = std::make_shared<AudioSequence>();
  co_await first->AddMiniGameTask();
  co_await first->Add(call(0, 0));
  co_await first->Add(clips.instructionsClip);
  playerAudioSequences.push_back(first);
  // With 3 players and 5 clips the calls are elements 0, 1 and 4.
  for (int i = 1; i < n; ++i) {
    auto sequence = std::make_shared<AudioSequence>();
    // The last player hears the last turn's call, whatever the number of players.
    co_await sequence->Add(call(i == n - 1 ? static_cast<int>(clips.playerClips.size()) - 1 : i, i));
    playerAudioSequences.push_back(sequence);
  }
  // Drawn once per load; without clips the solution sequence exists but stays empty.
  if (!solutionClips.empty()) co_await solution->Add(Utility::RandomElement(solutionClips));
}

bool BattleGame::DrawAnotherQuestion(const std::string& problem) {
  MiniGameInfo* info = manager.CurrentMiniGameInfo();
  const MiniGameContentPtr current = manager.CurrentMiniGameContent();
  const std::string message = sceneName_ + ": question " + (current ? std::to_string(current->id) : "-") + " of " +
                              (info ? info->Database : "-") + ": " + problem;
  Log::Error(message);
  Trace::Emit("error", {{"where", sceneName_}, {"message", message}});
  if (!info) return false;
  const ContentChoice choice = DrawOtherQuestion();
  // A draw that returns the same id counts as no other question, otherwise the caller would check
  // the one that has just failed again.
  if (!choice.content || (current && choice.content->id == current->id)) return false;
  MakeQuestionCurrent(choice);
  manager.SaveBlockList(info->Database, info->BlockList);
  return true;
}

engine::Task<bool> BattleGame::TakeShowableQuestion(std::function<engine::Task<std::string>()> check) {
  // `check` runs at most six times: once for the first question and once after each of the five
  // redraws. At attempt 5 the limit is tested first, so no further question is drawn and recorded
  // without being checked.
  for (int attempt = 0;; ++attempt) {
    const std::string problem = co_await check();
    if (problem.empty()) co_return true;
    if (attempt >= MAX_REDRAWS || !DrawAnotherQuestion(problem)) {
      Fades::Init(canvasGroup, true);
      game.SetActive(false);
      ShowResult(deltaScores);
      co_return false;
    }
  }
}

// Walks groups and ranks in parallel and stops at the shorter list. With groups {2}, {0, 1} and
// ranks 1, 2, player 2 gets the points of rank 1, and players 0 and 1 each get the full points of
// rank 2. The displays must exist before the call, or no rank is set on them.
BattleGame::RankedResult BattleGame::ScoreRanks(const std::vector<std::vector<int>>& groups,
                                               const std::vector<int>& ranks,
                                               const std::function<bool(int)>& isClose,
                                               PlayerResultDisplayGroup& displays) {
  const std::vector<PlayerPtr>& players = Players();
  deltaScores = ScoreChanges();
  RankedResult ranked;
  nlohmann::json rankedPlayers = nlohmann::json::array(), rankList = nlohmann::json::array();
  for (std::size_t g = 0; g < groups.size() && g < ranks.size(); ++g) {
    const int points = manager.GetRankedMiniGameScore(ranks[g]);
    std::vector<PlayerPtr> members;
    for (int index : groups[g]) {
      const PlayerPtr& p = players[static_cast<std::size_t>(index)];
      members.push_back(p);
      if (index < static_cast<int>(displays.PlayerResultDisplays.size()))
        displays.PlayerResultDisplays[static_cast<std::size_t>(index)]->InitRank(ranks[g]);
      // Zero points are not added, because BattleResultTextFor takes the number of entries for the
      // number of scorers.
      if (points != 0) deltaScores.Add(p, points);
      rankedPlayers.push_back(p->Id);
      rankList.push_back(ranks[g]);
    }
    // The test for an empty group must come before front(). A close group of two adds 2, not 1.
    if (!groups[g].empty() && isClose(groups[g].front())) ranked.closePlayerCount += static_cast<int>(groups[g].size());
    ranked.grouping.push_back(std::move(members));
  }
  Trace::Emit("rank", {{"n", manager.MiniGameNumber()}, {"players", rankedPlayers}, {"ranks", rankList}});
  return ranked;
}

// The zero case is tested first, so an empty player list gives the "Incorrect" text. Two scorers
// among four players give "Correct2" with two names, while two among two give "Correct4".
BattleResultText BattleResultTextFor(const ScoreChanges& changes, const std::vector<PlayerPtr>& players) {
  const std::size_t k = changes.Size(), n = players.size();
  if (k == 0) return {"Result.Battle.Incorrect", {}};
  if (k >= n) return {"Result.Battle.Correct4", {}};
  BattleResultText text{"Result.Battle.Correct" + std::to_string(k), {}};
  for (const PlayerPtr& p : players)
    if (changes.Get(*p) != 0) text.arguments.push_back(p->Name);
  return text;
}

void BattleGame::ShowResult(const ScoreChanges& changes) {
  const BattleResultText text = BattleResultTextFor(changes, Players());
  if (text.arguments.empty()) {
    result->localizedResultText.Set(text.key, std::nullopt);
  } else {
    std::vector<FormatArg> arguments(text.arguments.begin(), text.arguments.end());
    result->localizedResultText.Set(text.key, arguments);
  }
  // A local passed by address, so the pointer is valid only until this function returns.
  const ResultBadge badge{miniGameScoreDisplay->rectTransform, miniGameScoreDisplay->score};
  result->Show(true, &badge, changes);
  // There is no sequence yet when TakeShowableQuestion gives up before the result voice was
  // prepared.
  if (resultAudioSequence) resultAudioSequence->Play(0);
}

void BattleGame::OnResultNextClick() {
  // The flag is never cleared, so a second tap cannot end the mini-game twice.
  if (isLeaving_) return;
  isLeaving_ = true;
  if (resultAudioSequence) resultAudioSequence->FadeOut(false);
  if (manager.MiniGameNumber() < manager.MiniGameCount()) manager.EndMiniGame(canvasGroup);
  else result->ShowVictory();
}

}  // namespace spl
