// credits.h — "Credits": who made the app and what its content comes from.
//
// Two ways in: as the last screen after a game (then "Weiter" leads to the
// dashboard with its pop-up allowed) and as an overlay from the settings
// (`isOverlay`; then "Zurück" closes it through `Settings::HideCreditsOverlay`,
// and its canvas lies above the settings overlay).
//
// Once faded in, the list scrolls on its own from where it is to its end,
// linearly, in (content height) / `scrollSpeed` seconds; the first touch on
// the list stops that, and the player scrolls by hand.
#pragma once
#include "engine/anim/tween.h"
#include "engine/core/task.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/node.h"
#include "engine/ui/scroll_view.h"

namespace spl {

class Credits {
 public:
  explicit Credits(engine::Scene& scene);

  // Shown over the settings; set and cleared by Settings.
  static inline bool isOverlay = false;

  engine::Node& canvasGroup;
  engine::ScrollView& scrollRect;
  float scrollSpeed;  // MenuSettings::creditsScrollSpeed
  engine::Button& nextButton;
  engine::Button& backButton;
  engine::Tween scroll;  // the automatic scroll while it runs

  void OnNextClick();
  void OnBackClick();

 private:
  engine::Task<> Start();
  engine::Scene& scene_;
};

}  // namespace spl
