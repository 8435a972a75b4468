/*
 * Leads the user through a list of steps, then saves the answers and switches to the credits. The
 * constructor decides which steps go into `states`; a step stores its answer in Feedback and calls
 * Next, which shows the following step or finishes.
 */
#include "online/screens/feedback.h"

#include "app/game_manager.h"
#include "app/global_ui.h"
#include "app/scene_names.h"
#include "app/shared/ui_fades.h"
#include "engine/runtime/scene_canvas.h"
#include "engine/ui/ui.h"
#include "online/screens/account_form.h"
#include "online/screens/sharing_settings.h"

namespace spl {

using namespace engine;

namespace {

Node& Screen(Scene& scene) {
  Canvas& canvas = CreateSceneCanvas(scene, scenes::Feedback);
  return ui::Group(canvas, "Screen").Hidden();
}

FeedbackComment CommentStep(Node& screen, Feedback& feedback) {
  Node& group = ui::Group(screen, "Comment").Hidden();
  auto card = ui::Panel(group, "Card").At(ui::Anchor::Top, {0, -210}).Size(960, 1200);
  auto col = ui::Column(card, {.padding = 60, .spacing = 24});
  form::Headline(col, ui::Key("Feedback.Comment.Headline"));
  ui::Label(col, "Text", ui::Key("Feedback.Comment.Text")).Height(260);
  form::Caption(col, "CommentCaption", ui::Key("Feedback.Comment.Caption"));
  InputField& field = ui::Field(col, "InputField", ui::Key("Feedback.Comment.Placeholder")).Limit(Feedback::COMMENT_LIMIT);
  ui::Spacer(col);
  ui::Button(col, "Next", ui::Key("Feedback.Comment.Next")).Width(840).OnClick([&feedback] {
    feedback.OnCommentNextClick();
  });
  return {group, field};
}

}  // namespace

// The members are built in the order of their declaration: both steps need canvasGroup as their
// parent. The rating step is built even when it is not asked; it is then just left out of
// `states`.
Feedback::Feedback(Scene& scene)
    : canvasGroup(Screen(scene)),
      rating(FeedbackRating::Add(canvasGroup, *this, SharingSettings::Current().starCount)),
      comment(CommentStep(canvasGroup, *this)) {
  const GameManager::FeedbackState& known = GameManager::Instance()->feedbackState;
  if (!known.isRatingSet) states.push_back(&rating.canvasGroup);
  // Added without a condition, so `states` is not empty and front() below is valid.
  states.push_back(&comment.canvasGroup);
  Fades::Init(*states.front(), true);
  Fades::Show(canvasGroup);
}

// With two steps, the first call goes from index 0 to 1; the second finds next = 2 equal to the
// size and leaves. With the comment alone, the first call leaves.
void Feedback::Next() {
  if (leaving_) return;
  const std::size_t next = static_cast<std::size_t>(stateIndex) + 1;
  if (next < states.size()) {
    form::SwitchPanels(*states[static_cast<std::size_t>(stateIndex)], *states[next]);
    stateIndex = static_cast<int>(next);
    return;
  }
  // Set before saving, so that another click during the fade does not save the answers and switch
  // the scene a second time.
  leaving_ = true;
  GameManager& manager = *GameManager::Instance();
  manager.SaveFeedback(Rating, Option, Comment);
  if (GlobalUi* ui = GlobalUi::Instance()) Fades::Hide(ui->gameControls);
  canvasGroup.SetInteractable(false);
  manager.SwitchActiveScene(scenes::Credits, true, Fades::Done(Fades::Hide(canvasGroup)));
}

void Feedback::OnCommentNextClick() {
  Comment = comment.inputField.GetText();
  Next();
}

}  // namespace spl
