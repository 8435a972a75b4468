/*
 * Loads the tutorial settings, then registers the selection scene and the tutorial scenes.
 */
#include "tutorial/screens.h"

#include "app/scene_names.h"
#include "engine/scene/scene_manager.h"
#include "tutorial/tutorial_selection.h"
#include "tutorial/tutorial_screens.h"
#include "tutorial/tutorial_settings.h"

namespace spl {

bool RegisterTutorialScreens(const std::string& configFolder, std::string* error) {
  auto settings = TutorialSettings::LoadFolder(configFolder, error);
  if (!settings) return false;
  // Installed before the screens are registered; a failed load returns earlier and leaves settings
  // and registrations as they were.
  TutorialSettings::Install(std::move(*settings));
  engine::SceneManager::Register(scenes::TutorialSelection,
                                 [](engine::Scene& scene) { scene.Make<TutorialSelection>(scene); });
  RegisterTutorialSceneScreens();
  return true;
}

}  // namespace spl
