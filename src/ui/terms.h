// terms.h — "Terms": what a new installation accepts before it starts.
//
// One check box per entry of the settings (`MenuSettings::termsToggles`);
// an entry with a document has a "Lesen" button that fades the document's
// card in (its full text scrolls; "Schließen" fades it out). The next button
// fades in when every box is ticked and out when any is cleared; it changes
// only on a toggle change (at the start it is as the settings say). Next
// stores `HasAgreedToTerms` and goes on to the account management, or to
// the tutorial selection when the app runs offline.
#pragma once
#include <vector>

#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/node.h"
#include "engine/ui/toggle.h"

namespace spl {

class Terms {
 public:
  explicit Terms(engine::Scene& scene);

  engine::Node& canvasGroup;
  std::vector<engine::Toggle*> toggles;
  std::vector<engine::Node*> documents;  // per toggle: its document's card, or null
  engine::Button& nextButton;            // also its own fade group

  void OnToggleValueChanged();
  void OnTermsClick(engine::Node& terms);
  void OnTermsCloseClick(engine::Node& terms);
  // Refused (nothing happens) until every box is ticked.
  void OnNextClick();

  bool AllTogglesOn() const;

 private:
  // The boxes (with their documents over the card) and the next button.
  engine::Button& BuildToggles();
};

}  // namespace spl
