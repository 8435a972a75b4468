// feedback_rating.h — the star rating of the feedback questionnaire: a row
// of stars; the chosen star and every star left of it are filled. The next
// button appears with the first tap.
//
//   auto& rating = FeedbackRating::Add(column, feedback, 5);
//   rating.Press(2);   // three stars filled
//   rating.Press(0);   // only the first
#pragma once
#include <functional>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/node.h"

namespace spl {

class Feedback;

// One star: its button and the fill that marks it as chosen.
struct FeedbackStar {
  engine::Button& button;
  engine::Image& fill;
};

class FeedbackRating : public engine::NodeComponent {
 public:
  // The step as a group "Rating" filling `parent`: headline, text, the row
  // "Stars" (children "Star0", "Star1", ...) and the hidden "Next".
  static FeedbackRating& Add(engine::Node& parent, Feedback& feedback, int starCount);

  Feedback& feedback;
  engine::Node& canvasGroup;
  std::vector<FeedbackStar> stars;  // left to right
  engine::Node& nextButton;
  int selectedStarIndex = -1;  // none chosen yet

  // Star `index` was pressed.
  void Press(int index);
  // Rating = chosen star + 1, then the next step.
  void OnNextClick();

  FeedbackRating(Feedback& feedback, engine::Node& group, engine::Node& nextButton);
};

}  // namespace spl
