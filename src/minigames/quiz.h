// quiz.h — "Quiz": one question, four answers, exactly one of them right
// (the kinds "KnowIt" and "NotIt").
//
// The board (below Screen/Game): Question (the card with the kind's name
// and the question) and Content/Answers/Slot<i>/Answer<i> for i = 0..3, the
// four AnswerButtons; Answer<i> holds item i + 1 of the QuizContent. A tap
// judges at once (SoloGame::Solve): the chosen answer gets a tick or a cross,
// and after a substitute's answer the right one is revealed as well.
//
// Jokers: the elimination joker hides one wrong answer, chosen at random
// among all three; the veto joker brings a new question of the same kind
// with all four answers. When the substitute takes over, every answer is
// back (also one the joker removed) in the substitute's colour, the same
// question, and the jokers are withheld.
#pragma once
#include <array>

#include "engine/anim/tween.h"
#include "engine/core/task.h"
#include "engine/scene/scene.h"
#include "engine/ui/node.h"
#include "engine/ui/text.h"
#include "minigames/answer_button.h"
#include "minigames/solo_game.h"

namespace spl {

class Quiz : public SoloGame {
 public:
  explicit Quiz(engine::Scene& scene);

  engine::Node& questionCanvasGroup;
  engine::Text& question;
  std::array<AnswerButton*, 4> answers{};
  AnswerButton* selectedAnswer = nullptr;

  engine::Task<> Start() override;
  void UseEliminationJoker() override;
  void UseVetoJoker() override;
  void SubstitutePlayerStart() override;

  // Texts, the right answer and the player's colour from the current content.
  void Init();
  engine::Sequence Show();
  void OnAnswerClick(AnswerButton& selected);
};

}  // namespace spl
