/*
 * Builds a scrolling list of credits with two possible exits and lets it scroll by itself after
 * the fade-in. `isOverlay` decides the canvas order and which of the two buttons is shown, so it
 * has to be set before the screen is constructed. The automatic scroll lives in the `scroll`
 * tween, which a touch on the list or either exit kills. As the last screen of a game it switches
 * to the dashboard itself; as an overlay it asks Settings to take it away.
 */
#include "ui/credits.h"

#include "app/game_manager.h"
#include "app/scene_names.h"
#include "app/shared/ui_fades.h"
#include "engine/anim/ease.h"
#include "engine/anim/tweens.h"
#include "engine/runtime/scene_canvas.h"
#include "engine/ui/node_tweens.h"
#include "engine/ui/ui.h"
#include "ui/dashboard.h"
#include "ui/menu_settings.h"
#include "ui/settings.h"
#include "ui/text_list.h"

namespace spl {

using namespace engine;

namespace {

// Over the shared interface (500) when over the settings, under the loading screen.
constexpr int OVERLAY_SORTING_ORDER = 600;

Node& Screen(Scene& scene) {
  Canvas& canvas = CreateSceneCanvas(scene, scenes::Credits, Credits::isOverlay ? OVERLAY_SORTING_ORDER : 0);
  Node& group = ui::Group(canvas, "Screen").Hidden();
  auto card = ui::Panel(group, "Card").At(ui::Anchor::Top, {0, -210}).Size(960, 1560);
  auto col = ui::Column(card, {.padding = 50, .spacing = 24});
  ui::Label(col, "Headline", ui::Key("Credits.Headline"), TextStyle::Headline).Height(110);
  return group;
}

// Relies on the node names that Screen gives the card and its column; the result is dereferenced
// unchecked, so renaming either one breaks the list and both buttons.
Node& Col(Node& group) { return *group.Find("Card/Column"); }

// Sections of a title and its lines, in the order they scroll by.
ScrollView& List(Node& group) {
  auto list = TextList(Col(group), "List");
  // Takes `list` by reference and appends to it, so the order of the calls below is the order on
  // screen.
  auto section = [&list](const ui::Key& title, std::initializer_list<ui::Key> lines) {
    ListText(list, "Title", title, TextStyle::Subhead);
    for (const ui::Key& line : lines) ListText(list, "Line", line).Align(TextAlign::UpperCenter);
  };
  ListText(list, "Intro", ui::Key("Credits.Intro")).Align(TextAlign::UpperCenter);
  section(ui::Key("Credits.Team.Title"),
          {ui::Key("Credits.Team.Game"), ui::Key("Credits.Team.App"), ui::Key("Credits.Team.Questions"),
           ui::Key("Credits.Team.Voice"), ui::Key("Credits.Team.Sound"), ui::Key("Credits.Team.Testers")});
  section(ui::Key("Credits.Content.Title"),
          {ui::Key("Credits.Content.Fonts"), ui::Key("Credits.Content.Maps"), ui::Key("Credits.Content.MapData"),
           ui::Key("Credits.Content.Pictures"), ui::Key("Credits.Content.Emoji"), ui::Key("Credits.Content.Voices"),
           ui::Key("Credits.Content.Soundfont"), ui::Key("Credits.Content.Countries"),
           ui::Key("Credits.Content.Own")});
  section(ui::Key("Credits.Software.Title"),
          {ui::Key("Credits.Software.Sdl"), ui::Key("Credits.Software.Data"), ui::Key("Credits.Software.Net"),
           ui::Key("Credits.Software.Audio")});
  ListText(list, "Thanks", ui::Key("Credits.Thanks"), TextStyle::Subhead);
  return list;
}

Button& NextButton(Node& group, Credits& credits) {
  return ui::Button(Col(group), "Next", ui::Key("Credits.Next")).Width(840).OnClick([&credits] {
    credits.OnNextClick();
  });
}

Button& BackButton(Node& group, Credits& credits) {
  return ui::Button(Col(group), "Back", ui::Key("Credits.Back"), ui::ButtonKind::Quiet).Width(840).OnClick(
      [&credits] { credits.OnBackClick(); });
}

}  // namespace

// The list and the buttons are appended to the same column as their members are initialised. The
// declaration order in the class therefore puts the list above the buttons, and `canvasGroup` has
// to come first.
Credits::Credits(Scene& scene)
    : canvasGroup(Screen(scene)),
      scrollRect(List(canvasGroup)),
      scrollSpeed(MenuSettings::Current().creditsScrollSpeed),
      nextButton(NextButton(canvasGroup, *this)),
      backButton(BackButton(canvasGroup, *this)),
      scene_(scene) {
  // A finger on the list takes over from the automatic scroll.
  scrollRect.onPointerDown.Connect([this](PointerEvent&) { scroll.Kill(); });
  scene.Tasks().Start(Start());
}

Task<> Credits::Start() {
  // Both buttons exist in either mode and exactly one is active, so the references stay valid
  // whichever way the screen was opened.
  nextButton.SetActive(!isOverlay);
  backButton.SetActive(isOverlay);
  co_await Fades::Show(canvasGroup);
  ScrollView* list = &scrollRect;
  const float height = list->Content()->Size().y;
  // Runs to 0, the lower end of the list, starting from the position the getter reports. The time
  // depends on the full content height: 3000 units at a speed of 100 take 30 seconds, even if the
  // list does not start at the top.
  scroll = Tweens::To([list] { return list->NormalizedPosition().y; },
                      [list](float y) { list->SetVerticalNormalizedPosition(y); }, 0.0f, height / scrollSpeed)
               .SetEase(Ease::Linear)
               .SetTarget(list, TWEEN_ANCHORED_POSITION)
               .SetOwner(&scene_);
}

// Does not switch scenes, because the settings are still open underneath. The group is handed to
// Settings for hiding; without a Settings instance only the scroll stops.
void Credits::OnBackClick() {
  scroll.Kill();
  if (Settings* settings = Settings::Instance()) settings->HideCreditsOverlay(canvasGroup);
}

void Credits::OnNextClick() {
  scroll.Kill();
  // Has to precede the switch: the Dashboard constructor uses the flag up when it picks the panel
  // to show.
  Dashboard::isPopUpAllowed = true;
  canvasGroup.SetInteractable(false);
  GameManager::Instance()->SwitchActiveScene(scenes::Dashboard, true, Fades::Done(Fades::Hide(canvasGroup)));
}

}  // namespace spl
