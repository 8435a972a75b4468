// advertisement.h — "Advertisement": after a game, the maker's shop with
// more boxes and expansions. "Zum Shop" opens the shop
// (`MenuSettings::shopUrl`) and then leaves like "Schließen": to the
// dashboard, with its pop-up allowed. For a logged-in user "Feedback geben"
// leaves for the feedback questionnaire (`GameManager::SwitchToFeedback`),
// which ends in the credits and from there the dashboard.
#pragma once
#include "engine/scene/scene.h"
#include "engine/ui/node.h"

namespace spl {

class Advertisement {
 public:
  explicit Advertisement(engine::Scene& scene);

  engine::Node& canvasGroup;

  void OnMoreClick();
  void OnCloseClick();
  void OnFeedbackClick();

 private:
  bool leaving_ = false;  // a second tap while the screen fades
};

}  // namespace spl
