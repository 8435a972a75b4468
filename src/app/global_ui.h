// global_ui.h — the interface shared by every screen: the light background
// layer, the back and next buttons, the in-game controls and the settings
// panel. Lives in the base scene.
//
// Screens connect their own handlers to `backButton` / `nextButton` and call
// `RemoveNavigationListeners()` when they leave; the buttons' click-sound
// triggers are initialised again after every removal, so a replaced handler
// still clicks exactly once per tap. (Clicks of any node can also be
// followed through `Node::Events().click`.)
#pragma once
#include <functional>

#include "app/shared/singleton.h"
#include "audio/button_click_sound_trigger.h"
#include "engine/assets/asset_reference.h"
#include "engine/anim/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"

namespace spl {

class GlobalUi : public Singleton<GlobalUi> {
 public:
  // `below` is drawn under the screens, `above` over them; `clickSound` is
  // the navigation buttons' click.
  GlobalUi(engine::Canvas& below, engine::Canvas& above, engine::ClipReference clickSound);

  // The full-screen container of the background under every screen (the
  // paper and `backgroundLight`); masked windows line up with it.
  engine::Canvas& background;
  engine::Image& backgroundLight;
  engine::Button& backButton;
  engine::Node& backButtonCanvasGroup;
  ButtonClickSoundTrigger backButtonClickSoundTrigger;
  engine::Button& nextButton;
  engine::Node& nextButtonCanvasGroup;
  ButtonClickSoundTrigger nextButtonClickSoundTrigger;
  engine::Node& gameControls;
  engine::Node& settings;

  // Fades both navigation groups in (or out) together.
  engine::Sequence ShowNavigation();
  engine::Sequence HideNavigation();
  // Drops every click listener of both buttons and initialises their
  // click-sound triggers again.
  void RemoveNavigationListeners();
  // RemoveNavigationListeners, then everything hidden at once; the score
  // displays reset.
  void Reset();

  // Resets the players' score displays (they join the shared interface later).
  std::function<void()> onResetScoreDisplays;
};

}  // namespace spl
