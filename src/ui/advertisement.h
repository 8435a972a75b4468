// advertisement.h — "Advertisement": after a game, the maker's shop with
// more boxes and expansions. "Zum Shop" opens the shop
// (`MenuSettings::shopUrl`) and then leaves like "Schließen": to the
// dashboard, with its pop-up allowed.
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
};

}  // namespace spl
