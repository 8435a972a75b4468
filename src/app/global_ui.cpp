/*
 * Builds the shared controls under and over the screens and switches them as a set. The
 * constructor hides its elements through Fades::Init, ShowNavigation and HideNavigation fade the
 * two button groups, and Reset returns everything to the hidden state. The buttons' click
 * listeners are shared between screens, so RemoveNavigationListeners clears them all and then sets
 * up the click sounds again.
 */
#include "app/global_ui.h"

#include "app/shared/ui_fades.h"
#include "engine/anim/tweens.h"
#include "engine/render/shapes.h"
#include "engine/ui/controls.h"

namespace spl {

using namespace engine;

namespace {
Image& LightLayer(Canvas& below) {
  auto& light = below.Add<Image>("BackgroundLight");
  light.FillParent();
  light.SetColor(Color::Hex(0xFFF8EC));
  // The layer fills the whole canvas, so as a raycast target it could catch touches meant for
  // something else.
  light.SetRaycastTarget(false);
  Fades::Init(static_cast<Node&>(light), false);
  return light;
}

Node& Group(Canvas& above, const char* name, Vec2 anchor) {
  auto& g = above.Add<Node>(name);
  // The sign of the x offset follows the anchor, so both groups sit inside the edge: Back at x = 0
  // gets 60, Next at x = 1 gets -60.
  g.Place(anchor, anchor, {anchor.x < 0.5f ? 60.0f : -60.0f, 60}, {300, 150});
  Fades::Init(g, false);
  return g;
}

Button& NavigationButton(Node& group, const char* name, const char* label, const Theme& theme) {
  auto& b = controls::TextButton(group, name, label, theme);
  b.FillParent();
  return b;
}
}  // namespace

// Members initialise in the order the header declares them, so each button exists before its
// parent is taken as the fade group and before its sound trigger receives it.
GlobalUi::GlobalUi(Canvas& below, Canvas& above, ClipReference clickSound)
    : background(below),
      backgroundLight(LightLayer(below)),
      backButton(NavigationButton(Group(above, "Back", {0, 0}), "BackButton", "Zurück", Theme::Default())),
      backButtonCanvasGroup(*backButton.Parent()),
      backButtonClickSoundTrigger(backButton, clickSound),
      nextButton(NavigationButton(Group(above, "Next", {1, 0}), "NextButton", "Weiter", Theme::Default())),
      nextButtonCanvasGroup(*nextButton.Parent()),
      nextButtonClickSoundTrigger(nextButton, clickSound),
      gameControls(above.Add<Node>("GameControls")),
      settings(above.Add<Node>("Settings")) {
  gameControls.Place({1, 1}, {1, 1}, {-40, -40}, {140, 140});
  Fades::Init(gameControls, false);
  settings.FillParent();
  Fades::Init(settings, false);
  backButtonClickSoundTrigger.Init();
  nextButtonClickSoundTrigger.Init();
}

Sequence GlobalUi::ShowNavigation() {
  Sequence s = Tweens::NewSequence();
  s.Insert(0, Fades::Show(backButtonCanvasGroup)).Insert(0, Fades::Show(nextButtonCanvasGroup));
  return s;
}

Sequence GlobalUi::HideNavigation() {
  Sequence s = Tweens::NewSequence();
  s.Insert(0, Fades::Hide(backButtonCanvasGroup)).Insert(0, Fades::Hide(nextButtonCanvasGroup));
  return s;
}

void GlobalUi::RemoveNavigationListeners() {
  backButton.onClick.DisconnectAll();
  nextButton.onClick.DisconnectAll();
  backButtonClickSoundTrigger.Init();
  nextButtonClickSoundTrigger.Init();
}

void GlobalUi::Reset() {
  RemoveNavigationListeners();
  Fades::Init(static_cast<Node&>(backgroundLight), false);
  Fades::Init(backButtonCanvasGroup, false);
  Fades::Init(nextButtonCanvasGroup, false);
  Fades::Init(gameControls, false);
  Fades::Init(settings, false);
  // The callback may be unset, and calling an empty std::function throws.
  if (onResetScoreDisplays) onResetScoreDisplays();
}

}  // namespace spl
