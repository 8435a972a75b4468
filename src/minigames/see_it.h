// see_it.h — "SeeIt": every player in turn looks at a picture and picks one
// of four answers: what it shows. Everybody who is right scores the points
// of a right solo answer of the phase.
//
// Two variants, by the content set (Expansion::seeItVariant):
//   Regular  a close-up of a photo; the answers cover most of it and the
//            switch under the board ("AnswerToggle") hides them, so the
//            player can look; at the solution the close-up dissolves into
//            the whole photo during the solution voice.
//   Emoji    a row of emoji that stands for the answer, above the answers,
//            on the set's own background; no switch.
//
// The board (Screen/Game/Board): the picture, the question in the header
// and the task card of the player whose turn it is (task.h). A turn: the
// card expands and the voice calls the player; "Los geht's!" collapses it,
// the answers grow in in his colour (for the first player after the voice
// has read the task, and then the answers are read out); a tap picks one
// (again: the other), Confirm takes it. After the last player: the
// solution voice, the answers come back with a tick on the right one and
// the players' result bars; a finger on a bar shows that player's choice
// with his badge on it. Next (at the top) leads to the result.
//
// Bad content: a question whose pictures are missing or do not decode is
// logged (and traced as `error`) and another question is drawn; when none
// can be shown the mini-game goes straight to its result, with no points.
//
// Trace: `answer` for every player (value: the item 1 ... 4, correct).
#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/tween.h"
#include "engine/core/task.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/toggle.h"
#include "game/content.h"
#include "game/expansion.h"
#include "minigames/answer_button.h"
#include "minigames/battle_game.h"
#include "minigames/result_display.h"
#include "minigames/task.h"

namespace spl {

class SeeIt : public BattleGame {
 public:
  explicit SeeIt(engine::Scene& scene);

  engine::Node& board;
  engine::Image& detailView;  // the close-up, or the Emoji variant's background
  engine::Image& fullView;    // the whole photo
  engine::Image& emojis;      // the emoji row
  Task* task = nullptr;
  engine::Node& answerGroup;
  engine::Toggle& answerGroupToggle;
  std::array<AnswerButton*, 4> answers{};
  engine::Button& confirmButton;
  engine::Button& nextButton;
  std::unique_ptr<PlayerResultDisplayGroup> playerResultDisplayGroup;
  AnswerButton* correctAnswer = nullptr;
  std::vector<AnswerButton*> playerAnswers;      // by player index
  std::vector<engine::Node*> playerAnswerMarkers;  // by player index
  std::shared_ptr<AudioSequence> answersAudioSequence;
  double minAnswersStartTime = 0;  // audio clock
  double answerDelay = 2;
  bool isAnswerToggleInteractable = true;
  SeeItVariant variant = SeeItVariant::Regular;
  std::shared_ptr<QuizContent> content;

  engine::Task<> Start() override;
  engine::Sequence ActivatePlayer();
  void OnPlayerStarted();
  void OnAnswerGroupToggleValueChanged(bool isOn);
  void OnAnswerClick(int index);
  void OnConfirmClick();
  void Solve();
  void OnPlayerResultPointerDown(int index);
  void OnPlayerResultPointerUp(int index);
  void OnGameNextClick();
  engine::Task<> OnGameNextClickInternal();
  void OnTaskExpanded();
  void OnTaskCollapsed();

 private:
  // Loads the current question's pictures; the reason they cannot be shown, or "".
  engine::Task<std::string> LoadPictures();
  void InitAnswers();
  engine::Color SolvedColor(const AnswerButton& a) const;

  engine::Signal<>::Id startedId_ = 0;
  bool turnOpen_ = false, solved_ = false, leaving_ = false;
};

}  // namespace spl
