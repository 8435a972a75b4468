// solo_game.h — the frame of the solo mini-games ("Quiz", "OrderIt").
//
// One active player answers one question. The frame owns what both kinds
// share: the spoken question, the joker panel, the verdict and its
// reporting, the solution and result voice, the result screen, the
// substitute player after a wrong first answer, and the way back to
// GameManager::EndMiniGame. A kind derives from it, builds its board in
// `game` (the answers in `gameContent`) and overrides the virtual steps:
//
//   class Quiz : public SoloGame {
//    public:
//     explicit Quiz(engine::Scene& scene) : SoloGame(scene, "Quiz") { ...build the board... }
//     engine::Task<> Start() override { co_await SoloGame::Start(); Init(); Show(); }
//   };
//   SoloGame::Register<Quiz>("Quiz");
//
// The screen, top to bottom (node paths from the scene's canvas):
//   Screen              the root panel (`canvasGroup`)
//   Screen/Game         the board (`game`): the kind's question and
//                       Screen/Game/Content (`gameContent`), frozen by Solve;
//                       Screen/Game/Next leads to the result
//   Screen/Score        the points at stake (MiniGameScoreDisplay)
//   Screen/Substitute   the substitute's card (SubstitutePlayerDisplay)
//   Screen/Jokers...    the joker panel and its dialogs (events/joker_panel.h)
//   Screen/Result       the result screen (result.h)
//
// The order of a game: Start (question voice, scene shown) -> the kind
// shows its board, whose last step shows the jokers -> the player answers:
// the kind judges and calls Solve(isCorrect, value) once, then starts
// PlaySolutionAudio -> Next: the result screen with the points -> Next:
// EndMiniGame, or after a wrong first answer the substitute's card -> Next:
// SubstitutePlayerStart, the kind opens the question again for him (no
// jokers) -> his answer -> result -> EndMiniGame. A substitute answer is
// never reported to the server; a question goes to a substitute once.
//
// Trace: `answer` (n, player, correct, substitute, joker, value) at every
// Solve; `joker` (player, joker) for every joker used; `question` when the
// veto joker draws a new one. Answers after the first of a turn (two taps
// in one frame) are not judged again.
#pragma once
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "audio/audio_sequence.h"
#include "engine/core/task.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "game/score_changes.h"
#include "minigames/minigame_frame.h"
#include "minigames/solo_jokers.h"
#include "minigames/substitute_player_display.h"

namespace spl {

class SoloGame : public MiniGameFrame {
 public:
  // Builds the frame's panels on a canvas named `sceneName`.
  SoloGame(engine::Scene& scene, const std::string& sceneName);
  ~SoloGame() override;

  engine::Node& gameContent;  // "Screen/Game/Content"
  engine::Button& nextButton; // "Screen/Game/Next" (hidden until answered)
  SubstitutePlayerDisplay* substitutePlayerDisplay = nullptr;
  std::unique_ptr<SoloJokers> jokerPanel;

  // Created anew each time one is filled (a routine still filling the old
  // one keeps it alive).
  std::shared_ptr<AudioSequence> questionAudioSequence, solutionAudioSequence, resultAudioSequence,
      substitutePlayerAudioSequence;

  bool isCorrect = false;
  bool isSubstituteAnswer = false;
  bool wasJokerUsed = false;
  ScoreChanges deltaScores;

  // The score badge, the substitute's card, the joker panel and the result
  // screen, above the kind's board (Register calls it after the constructor).
  void BuildOverlays();

  // --- the virtual steps ------------------------------------------------
  // Question voice loaded and playing, scene shown; kinds run it to its end first.
  engine::Task<> Start() override;
  virtual void UseEliminationJoker() {}
  virtual void UseVetoJoker() {}
  // Opens the question for the substitute; kinds call this base body first.
  virtual void SubstitutePlayerStart();

  // --- joker panel -------------------------------------------------------
  void OnJokerDialogShown(int jokerId);
  void OnJokerUsed(int jokerId);
  // Replaces the question (veto joker); synchronous up to its first wait, so
  // the new row is current when it returns.
  engine::Task<> ChangeContent();

  // --- the verdict -------------------------------------------------------
  // Called by the kind once the answer is judged; `value` is the answer for
  // the trace (the item, the order). True when it judged; false for an
  // answer after the turn's first (it is ignored).
  bool Solve(bool correct, nlohmann::json value = nullptr);
  bool IsAnswered() const { return isAnswered_; }
  engine::Task<> PlaySolutionAudio();

  // --- bound to the next buttons -----------------------------------------
  void OnGameNextClick();
  void OnResultNextClick();
  void OnSubstitutePlayerNextClick();

  engine::Task<> OnGameNextClickInternal();
  engine::Task<> OnResultNextClickInternal();

 protected:
  // Shows the next button (0.25 s fade, active when it starts).
  engine::Tween ShowNextButton();

 private:
  engine::Task<> ShowSubstitute(PlayerPtr substitute);
  bool isAnswered_ = false;
  bool isResultShown_ = false;
  bool isLeaving_ = false;
};

}  // namespace spl
