// app_update.h — "AppUpdate": the server no longer supports this version of
// the app. The screen says so and offers the store page; there is no way on.
#pragma once
#include "engine/scene/scene.h"
#include "engine/ui/node.h"

namespace spl {

class AppUpdate {
 public:
  // Builds the screen on a canvas of `scene` and fades it in.
  explicit AppUpdate(engine::Scene& scene);

  engine::Node& canvasGroup;

  // Opens the store page (`MenuSettings::updateUrl`).
  void OnUpdateClick();
};

}  // namespace spl
