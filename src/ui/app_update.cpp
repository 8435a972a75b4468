/*
 * Shows a card with a single button that opens the configured update address. Pressing it changes
 * no scene and hides nothing, so the card is still there when the player comes back.
 */
#include "ui/app_update.h"

#include "app/shared/ui_fades.h"
#include "engine/core/log.h"
#include "engine/device/url_opener.h"
#include "engine/runtime/scene_canvas.h"
#include "engine/ui/ui.h"
#include "ui/menu_settings.h"

namespace spl {

using namespace engine;

namespace {
Node& Layout(Scene& scene, AppUpdate& screen) {
  Canvas& canvas = CreateSceneCanvas(scene, "AppUpdate");
  Node& group = ui::Group(canvas, "Screen").Hidden();
  // The logo of the loading screen stays above this card.
  auto card = ui::Panel(group, "Card").At(ui::Anchor::Bottom, {0, 80}).Size(960, 900);
  auto col = ui::Column(card, {.padding = 70, .spacing = 40});
  ui::Label(col, "Headline", ui::Key("AppUpdate.Headline"), TextStyle::Headline);
  ui::Label(col, "Text", ui::Key("AppUpdate.Text"));
  ui::Spacer(col);
  ui::Button(col, "Update", ui::Key("AppUpdate.Button")).OnClick([&screen] { screen.OnUpdateClick(); });
  return group;
}
}  // namespace

AppUpdate::AppUpdate(Scene& scene) : canvasGroup(Layout(scene, *this)) { Fades::Show(canvasGroup); }

void AppUpdate::OnUpdateClick() {
  // A failed open is only logged; the button is not disabled, so the player can try again.
  if (auto r = UrlOpener::Open(MenuSettings::Current().updateUrl); !r) Log::Warning("AppUpdate: " + r.error);
}

}  // namespace spl
