// feedback.h — "Feedback": the questionnaire after a game, reached only
// through `GameManager::SwitchToFeedback`, which first asks the server what
// this user has already answered. Its steps: the star rating (unless the
// server has this user's rating for the current questionnaire), then a
// comment. After the last step the answers are sent without waiting
// (`GameManager::SaveFeedback`: the grade is the number of stars, 0 when the
// rating was not asked; an empty comment sends none) and the screen leads
// on to the credits.
//
// The feature choice of the questionnaire is not among the steps; the
// server's flag for it is kept in `GameManager::feedbackState`.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/scene.h"
#include "engine/ui/input_field.h"
#include "engine/ui/node.h"
#include "online/screens/feedback_rating.h"

namespace spl {

// The comment step.
struct FeedbackComment {
  engine::Node& canvasGroup;
  engine::InputField& inputField;
};

class Feedback {
 public:
  static constexpr int COMMENT_LIMIT = 2000;  // characters the server keeps

  explicit Feedback(engine::Scene& scene);

  engine::Node& canvasGroup;
  FeedbackRating& rating;
  FeedbackComment comment;
  std::vector<engine::Node*> states;  // the steps of this run, in order
  int stateIndex = 0;

  int Rating = 0;  // stars chosen; 0 when not given
  std::optional<int> Option;
  std::string Comment;

  // The next step, or after the last one: send and leave.
  void Next();
  void OnCommentNextClick();

 private:
  bool leaving_ = false;
};

}  // namespace spl
