// battle_game.h — the frame of the battle mini-games ("EstimateIt", and the
// map and picture games): every player answers the same question on the
// same device, one after the other in player order; then the answers are
// ranked or judged together.
//
//   class EstimateIt : public BattleGame {
//    public:
//     explicit EstimateIt(engine::Scene& scene)
//         : BattleGame(scene, "EstimateIt", MiniGameSettings::Current().estimateIt) { ...the board... }
//     engine::Task<> Start() override;   // prepare, co_await LoadAudio(), first turn, show
//   };
//   BattleGame::Register<EstimateIt>("EstimateIt");
//
// The frame supplies the voice of each turn (`playerAudioSequences`: the
// first carries the task, the first call and the rules; then one call per
// player, the last player with the last turn's call), the solution voice,
// the result text by the number of scoring players, the result screen and
// the way on: EndMiniGame, or after the last mini-game of the match the
// victory screen on the same scene. Battle games have no jokers.
//
// Nodes: Screen (the root panel), Screen/Game (the board, the kind's),
// Screen/Score (the points at stake), Screen/Result (result.h).
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/audio_sequence.h"
#include "engine/core/task.h"
#include "engine/scene/scene.h"
#include "game/score_changes.h"
#include "minigames/minigame_frame.h"
#include "minigames/minigame_settings.h"
#include "minigames/result_display.h"
#include "minigames/result_moderation.h"

namespace spl {

class BattleGame : public MiniGameFrame {
 public:
  BattleGame(engine::Scene& scene, const std::string& sceneName, const BattleClips& clips);
  ~BattleGame() override;

  const BattleClips& clips;
  // The solution voice is drawn from these (a kind may replace them before LoadAudio).
  std::vector<engine::ClipReference> solutionClips;

  std::vector<std::shared_ptr<AudioSequence>> playerAudioSequences;
  std::shared_ptr<AudioSequence> solutionAudioSequence, resultAudioSequence;
  int activePlayerIndex = 0;
  ScoreChanges deltaScores;
  engine::TaskHandle resultModerationLoadCoroutine;

  // The score badge and the result screen, above the kind's board
  // (Register calls it after the constructor).
  void BuildOverlays();

  // Fills the per-player sequences and the solution sequence.
  engine::Task<> LoadAudio();
  // The result text by the scorers of `changes`, the result screen and its voice.
  void ShowResult(const ScoreChanges& changes);
  void OnResultNextClick();

  // Ranked kinds: `groups` of player indexes in rank order, `ranks` each
  // group's rank (competition ranking: 1, 1, 3). Every member gets its
  // rank's points in deltaScores (started anew) and its rank on `displays`;
  // traces `rank`. `isClose(i)` says whether player i came close (a group's
  // first member speaks for the group).
  struct RankedResult {
    Grouping grouping;  // the groups as players, for the result voice
    int closePlayerCount = 0;
  };
  RankedResult ScoreRanks(const std::vector<std::vector<int>>& groups, const std::vector<int>& ranks,
                          const std::function<bool(int)>& isClose, PlayerResultDisplayGroup& displays);
  // The question on the board cannot be shown (`problem`: a missing map or
  // picture): logs it, traces an `error` and makes another question of the
  // kind current (recorded as played). False when the kind has no other.
  bool DrawAnotherQuestion(const std::string& problem);
  // Takes the current question, drawing another while `check` (which also
  // loads what the question needs) finds a problem with it, at most
  // MAX_REDRAWS times. False when none can be shown: the board is left for
  // the result screen, where nobody scores.
  engine::Task<bool> TakeShowableQuestion(std::function<engine::Task<std::string>()> check);
  static constexpr int MAX_REDRAWS = 5;

 private:
  bool isLeaving_ = false;
};

// "Result.Battle.Incorrect" (nobody scored), "Result.Battle.Correct<k>"
// with the k scorers' names in player order, or "Result.Battle.Correct4"
// (everybody scored, no names).
struct BattleResultText {
  std::string key;
  std::vector<std::string> arguments;
};
BattleResultText BattleResultTextFor(const ScoreChanges& changes, const std::vector<PlayerPtr>& players);

}  // namespace spl
