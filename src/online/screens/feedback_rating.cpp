/*
 * Builds a row of stars and keeps their fills in step with selectedStarIndex. Add creates the
 * nodes first, then the component that refers to them, and connects the handlers last because they
 * capture the component. Press updates the selection, and OnNextClick turns it into a rating for
 * Feedback.
 */
#include "online/screens/feedback_rating.h"

#include <string>

#include "app/shared/ui_fades.h"
#include "engine/ui/ui.h"
#include "online/screens/account_form.h"
#include "online/screens/feedback.h"
#include "ui/widgets/shape_pictures.h"

namespace spl {

using namespace engine;

namespace {
constexpr float STAR_SIZE = 150;
}

FeedbackRating& FeedbackRating::Add(Node& parent, Feedback& feedback, int starCount) {
  const Theme& theme = Theme::Default();
  Node& group = ui::Group(parent, "Rating").Hidden();
  auto card = ui::Panel(group, "Card").At(ui::Anchor::Top, {0, -210}).Size(960, 1200);
  auto col = ui::Column(card, {.padding = 60, .spacing = 24});
  form::Headline(col, ui::Key("Feedback.Rating.Headline"));
  ui::Label(col, "Text", ui::Key("Feedback.Rating.Text")).Height(260);
  ui::Spacer(col, 40);
  auto row = ui::Row(col, {.spacing = 12, .align = TextAlign::MiddleCenter}, "Stars").Height(STAR_SIZE + 20);
  row->Layout().flexibleWidth = 1;
  const Sprite star = ShapePictures::Get(Shape::Star, static_cast<int>(STAR_SIZE));
  // Holds the stars until the component exists, which needs the next button, and that is created
  // after the row.
  std::vector<std::pair<Button*, Image*>> parts;
  for (int i = 0; i < starCount; ++i) {
    Button& button = ui::IconButton(row, "Star" + std::to_string(i), "", ui::ButtonKind::Quiet)
                         .Size(STAR_SIZE, STAR_SIZE)
                         .With([](Button& b) { b.SetColor({1, 1, 1, 0}); });
    ui::Picture(button, "Outline", star).Fill().Tint(theme.track).NoHit();
    Image& fill = ui::Picture(button, "Fill", star).Fill().Tint(theme.highlight).NoHit();
    Fades::InitGraphic(fill, false);
    parts.push_back({&button, &fill});
  }
  ui::Label(col, "Scale", ui::Key("Feedback.Rating.Scale"), TextStyle::Caption)
      .Height(70)
      .Align(TextAlign::MiddleCenter);
  ui::Spacer(col);
  Node& next = ui::Button(col, "Next", ui::Key("Feedback.Rating.Next")).Width(840);
  Fades::Init(next, false);

  auto& rating = group.AddComponent<FeedbackRating>(feedback, group, next);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    rating.stars.push_back({*parts[i].first, *parts[i].second});
    // `i` is captured by value, so each button keeps its own index after the loop.
    parts[i].first->onClick.Connect([&rating, i] { rating.Press(static_cast<int>(i)); });
  }
  // The cast holds because `next` was created by ui::Button above.
  static_cast<Button&>(next).onClick.Connect([&rating] { rating.OnNextClick(); });
  return rating;
}

FeedbackRating::FeedbackRating(Feedback& feedback, Node& group, Node& nextButton)
    : feedback(feedback), canvasGroup(group), nextButton(nextButton) {}

// Changes just the stars between the old and the new choice. From -1, Press(2) fills stars 0, 1
// and 2; Press(0) then empties 1 and 2. Pressing the chosen star again changes nothing, so a
// rating can be lowered to one star but not withdrawn.
void FeedbackRating::Press(int index) {
  if (index < 0 || index >= static_cast<int>(stars.size())) return;
  if (selectedStarIndex < 0) Fades::Show(nextButton);
  if (index > selectedStarIndex) {
    for (int i = selectedStarIndex + 1; i <= index; ++i) Fades::ShowGraphic(stars[static_cast<std::size_t>(i)].fill);
  } else {
    for (int i = index + 1; i <= selectedStarIndex; ++i) Fades::HideGraphic(stars[static_cast<std::size_t>(i)].fill);
  }
  selectedStarIndex = index;
}

void FeedbackRating::OnNextClick() {
  // The index counts from 0: the third star, index 2, gives a rating of 3. The initial -1 would
  // give 0, the value for no rating.
  feedback.Rating = selectedStarIndex + 1;
  feedback.Next();
}

}  // namespace spl
