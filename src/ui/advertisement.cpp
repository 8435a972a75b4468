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
  ui::Button(col, "Close", ui::Key("Advertisement.Close"), ui::ButtonKind::Quiet).Width(840).OnClick([&screen] {
    screen.OnCloseClick();
  });
  return group;
}
}  // namespace

Advertisement::Advertisement(Scene& scene) : canvasGroup(Layout(scene, *this)) { Fades::Show(canvasGroup); }

void Advertisement::OnMoreClick() {
  Link::Open(MenuSettings::Current().shopUrl);
  OnCloseClick();
}

void Advertisement::OnCloseClick() {
  Dashboard::isPopUpAllowed = true;
  canvasGroup.SetInteractable(false);
  GameManager::Instance()->SwitchActiveScene(scenes::Dashboard, true, Fades::Done(Fades::Hide(canvasGroup)));
}

}  // namespace spl
