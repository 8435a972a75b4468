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
#include <memory>
#include <string>
#include <vector>

#include "app/game_manager.h"
#include "audio/audio_sequence.h"
#include "engine/core/task.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/node.h"
#include "game/score_changes.h"
#include "minigames/minigame_score_display.h"
#include "minigames/minigame_settings.h"
#include "minigames/result.h"

namespace spl {

class BattleGame {
 public:
  BattleGame(engine::Scene& scene, const std::string& sceneName, const BattleClips& clips);
  virtual ~BattleGame();
  BattleGame(const BattleGame&) = delete;
  BattleGame& operator=(const BattleGame&) = delete;

  // Registers the kind `T` under `name`: board, then the frame's overlays
  // on top, then Start.
  template <typename T>
  static void Register(const std::string& name) {
    engine::SceneManager::Register(name, [](engine::Scene& scene) {
      T& screen = scene.Make<T>(scene);
      screen.BuildOverlays();
      scene.Tasks().Start(screen.Start());
    });
  }

  engine::Scene& scene;
  GameManager& manager;
  engine::Canvas& canvas;
  engine::Node& canvasGroup;  // "Screen"
  engine::Node& game;         // "Screen/Game"
  MiniGameScoreDisplay* miniGameScoreDisplay = nullptr;
  std::unique_ptr<Result> result;
  const BattleClips& clips;
  // The solution voice is drawn from these (a kind may replace them before LoadAudio).
  std::vector<engine::ClipReference> solutionClips;

  std::vector<std::shared_ptr<AudioSequence>> playerAudioSequences;
  std::shared_ptr<AudioSequence> solutionAudioSequence, resultAudioSequence;
  int activePlayerIndex = 0;
  ScoreChanges deltaScores;
  engine::TaskHandle resultModerationLoadCoroutine;

  void BuildOverlays();
  virtual engine::Task<> Start() = 0;

  // Fills the per-player sequences and the solution sequence.
  engine::Task<> LoadAudio();
  // The result text by the scorers of `changes`, the result screen and its voice.
  void ShowResult(const ScoreChanges& changes);
  void OnResultNextClick();
  // The question on the board cannot be shown (`problem`: a missing map or
  // picture): logs it, traces an `error` and makes another question of the
  // kind current (recorded as played). False when the kind has no other.
  bool DrawAnotherQuestion(const std::string& problem);

  const std::vector<PlayerPtr>& Players() const { return manager.Players(); }

 private:
  bool isLeaving_ = false;
  std::string sceneName_;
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
