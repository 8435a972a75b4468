// extra_question_event.h — "ExtraQuestionEvent": a question with two
// answers for the player who landed on an event space; a right answer is
// worth 2 points, a wrong one costs nothing.
//
// The screen (node paths from the scene's canvas):
//   ExtraQuestionEvent/Screen                        the overlay (`canvasGroup`)
//   .../Screen/Game                                  question and answers (`game`)
//   .../Screen/Game/Card/Headline                    "Extrafrage für <name>"
//   .../Screen/Game/Card/Question                    the question (grows in)
//   .../Screen/Game/Card/Placeholder                 shakes while the moderator
//                                                    introduces, then bursts
//   .../Screen/Game/Content/Answers/Slot<i>/Answer<i>   the answers (i = 0, 1)
//   .../Screen/Game/Cancel                           closes; the question stays
//                                                    the player's for the interval
//   .../Screen/Game/Next/Button                      after the answer: the result
//   .../Screen/Result/Result/Card/Next/Button        after the result: back to the board
//
// Start: the question and voice set stored on the player are reused (a
// cancelled and reopened event asks the same and blocks nothing more), else
// drawn (extra_question_content.h, AudioManager::GetExtraQuestionModeration)
// and stored. The voice: introduction, the question's own clip, the prompt.
// The overlay fades in while the placeholder shakes for the introduction's
// length + 0.25 s; the question grows in (0.4 s, out-back), then the answers,
// 0.25 s apart, each out of its left edge.
//
// A tap on an answer completes the event (no cancel any more), reveals it
// (AnswerButton::Solve, final), plays a right or wrong sound and the spoken
// solution a second after the tap (at once with sound effects off). Next:
// the result screen with +2 for a right answer ("Result.ExtraQuestion.Correct")
// or nothing ("Result.ExtraQuestion.Incorrect"), the scores applied by
// Result::Show (reason "extraquestion"). Its next: the overlay and the score
// bars go, then the scene unloads and the move screen comes back.
//
// A database without any question shows nothing: the error is logged and
// traced, and the move screen comes back with the event not completed.
// Trace: `question` (extra_question_content.h), `answer` (n 0, kind
// "ExtraQuestion", player, correct, value: the item 1 or 2), `score`.
#pragma once
#include <array>
#include <memory>

#include "audio/audio_sequence.h"
#include "audio/extra_question_moderation.h"
#include "content/localized_text.h"
#include "engine/core/task.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/node.h"
#include "engine/ui/text.h"
#include "events/extra_question_content.h"
#include "minigames/answer_button.h"
#include "minigames/result.h"
#include "ui/widgets/placeholder.h"

namespace spl {

class ExtraQuestionEvent {
 public:
  static constexpr int SCORE = 2;

  struct Parameters {
    ExtraQuestionContent content;
    ExtraQuestionModeration moderation;
  };

  explicit ExtraQuestionEvent(engine::Scene& scene);
  ~ExtraQuestionEvent();
  ExtraQuestionEvent(const ExtraQuestionEvent&) = delete;
  ExtraQuestionEvent& operator=(const ExtraQuestionEvent&) = delete;

  engine::Scene& scene;
  engine::Node& canvasGroup;
  engine::Node& game;
  engine::Node& gameContent;
  engine::Button& cancelButton;
  engine::Node& nextButtonCanvasGroup;
  engine::Button& nextButton;
  Placeholder& placeholder;
  LocalizedText& text;  // the headline, {0} the player's name
  engine::Text& question;
  std::array<AnswerButton*, 2> answers{};
  std::unique_ptr<Result> result;

  PlayerPtr player;
  ExtraQuestionContent content;
  ExtraQuestionModeration moderation;
  AudioSequence questionAudioSequence, solutionAudioSequence, resultAudioSequence;

  engine::Task<> Start();
  void OnCancelClick();
  void OnAnswerClick(AnswerButton& selectedAnswer);
  void OnAnswerNextClick(bool isCorrect);
  void OnResultNextClick();

  struct Parts;  // the built nodes

 private:
  ExtraQuestionEvent(engine::Scene& scene, Parts&& parts);
  engine::Task<> PlaySolution(bool isCorrect);
  engine::Task<> ShowResult(bool isCorrect);
  void Close();

  bool answered_ = false;
  bool isCorrect_ = false;
  bool resultShown_ = false;
  bool closing_ = false;
};

}  // namespace spl
