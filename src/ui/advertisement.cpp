/*
 * Builds a shop card in a hidden group, fades it in and hands over to the next scene when a button
 * is pressed. The ways out to the dashboard and to the questionnaire share `leaving_`, so
 * whichever is chosen first wins and later taps start no second scene change. The fade-out is
 * passed along as a condition, which lets the scene change know when the screen is gone.
 */
#include "ui/advertisement.h"

#include "app/game_manager.h"
#include "app/scene_names.h"
#include "app/shared/ui_fades.h"
#include "engine/runtime/scene_canvas.h"
#include "engine/ui/ui.h"
#include "ui/dashboard.h"
#include "ui/link.h"
#include "ui/menu_settings.h"

namespace spl {

using namespace engine;

namespace {
Node& Layout(Scene& scene, Advertisement& screen) {
  Canvas& canvas = CreateSceneCanvas(scene, scenes::Advertisement);
  Node& group = ui::Group(canvas, "Screen").Hidden();
  auto card = ui::Panel(group, "Card").At(ui::Anchor::Top, {0, -210}).Size(960, 1560);
  auto col = ui::Column(card, {.padding = 60, .spacing = 30});
  ui::Label(col, "Headline", ui::Key("Advertisement.Headline"), TextStyle::Headline).Height(220);
  ui::Label(col, "Text", ui::Key("Advertisement.Text")).Height(420);
  auto offer = ui::Panel(col, "Offer").Size(840, 300).Tint(Theme::Default().highlight);
  ui::Label(offer, "Text", ui::Key("Advertisement.Offer"), TextStyle::Subhead).Fill(40, 20, 40, 20);
  ui::Spacer(col);
  ui::Button(col, "More", ui::Key("Advertisement.More")).Width(840).OnClick([&screen] { screen.OnMoreClick(); });
  // With an account the way out may pass the questionnaire; its answers need a user.
  if (GameManager::Instance()->GetUser()) {
    // Two buttons of 410 and the gap of 20 add up to 840, the width of the buttons above and of
    // the card inside its padding (960 - 2 * 60).
    auto row = ui::Row(col, {.spacing = 20}, "Ways").Height(150);
    row->Layout().flexibleWidth = 1;
    ui::Button(row, "Close", ui::Key("Advertisement.Close"), ui::ButtonKind::Quiet).Width(410).OnClick([&screen] {
      screen.OnCloseClick();
    });
    ui::Button(row, "Feedback", ui::Key("Advertisement.Feedback"), ui::ButtonKind::Quiet).Width(410).OnClick(
        [&screen] { screen.OnFeedbackClick(); });
  } else {
    ui::Button(col, "Close", ui::Key("Advertisement.Close"), ui::ButtonKind::Quiet).Width(840).OnClick([&screen] {
      screen.OnCloseClick();
    });
  }
  return group;
}
}  // namespace

Advertisement::Advertisement(Scene& scene) : canvasGroup(Layout(scene, *this)) { Fades::Show(canvasGroup); }

// Leaves through OnCloseClick, so the dashboard flag and the guard against a second departure are
// handled in one place.
void Advertisement::OnMoreClick() {
  Link::Open(MenuSettings::Current().shopUrl);
  OnCloseClick();
}

void Advertisement::OnFeedbackClick() {
  if (leaving_) return;
  leaving_ = true;
  canvasGroup.SetInteractable(false);
  GameManager::Instance()->SwitchToFeedback(Fades::Done(Fades::Hide(canvasGroup)));
}

void Advertisement::OnCloseClick() {
  if (leaving_) return;
  leaving_ = true;
  // Set before the switch because the Dashboard constructor reads it and then clears it.
  // OnFeedbackClick leaves the flag alone, since it does not go to the dashboard directly.
  Dashboard::isPopUpAllowed = true;
  canvasGroup.SetInteractable(false);
  GameManager::Instance()->SwitchActiveScene(scenes::Dashboard, true, Fades::Done(Fades::Hide(canvasGroup)));
}

}  // namespace spl
