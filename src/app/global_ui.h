// global_ui.h — the interface shared by every screen: the light background
// layer, the back and next buttons, the in-game controls and the settings
// panel. Lives in the base scene.
//
// Screens connect their own handlers to `backButton` / `nextButton` and call
// `RemoveNavigationListeners()` when they leave. Clicks of the two buttons
// are connected to `onNavigationClick` again after every removal (the click
// sound), so a replaced handler still clicks exactly once per tap.
// (Clicks of any node can also be followed through `Node::Events().click`.)
#pragma once
#include <functional>

#include "app/singleton.h"
#include "engine/anim/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"

namespace spl {

class GlobalUi : public Singleton<GlobalUi> {
 public:
  // `below` is drawn under the screens, `above` over them.
  GlobalUi(engine::Canvas& below, engine::Canvas& above);

  engine::Image& backgroundLight;
  engine::Button& backButton;
  engine::Node& backButtonCanvasGroup;
  engine::Button& nextButton;
  engine::Node& nextButtonCanvasGroup;
  engine::Node& gameControls;
  engine::Node& settings;

  // Fades both navigation groups in (or out) together.
  engine::Sequence ShowNavigation();
  engine::Sequence HideNavigation();
  // Drops every click listener of both buttons and connects the click sound again.
  void RemoveNavigationListeners();
  // RemoveNavigationListeners, then everything hidden at once; the score
  // displays reset.
  void Reset();

  // Played on every tap of a navigation button (the click sound).
  std::function<void()> onNavigationClick;
  // Resets the players' score displays (they join the shared interface later).
  std::function<void()> onResetScoreDisplays;

 private:
  void ConnectClickSounds();
};

}  // namespace spl
