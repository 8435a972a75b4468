#include "content/screens/screens.h"

#include "app/scene_names.h"
#include "content/screens/download.h"
#include "content/screens/game_selection.h"
#include "content/screens/game_splash.h"
#include "content/screens/selection_settings.h"
#include "engine/scene/scene_manager.h"

namespace spl {

namespace {
template <typename Screen>
void RegisterScreen(const char* name) {
  engine::SceneManager::Register(name, [](engine::Scene& scene) { scene.Make<Screen>(scene); });
}
}  // namespace

bool RegisterSelectionScreens(const std::string& configFolder, std::string* error) {
  auto settings = SelectionSettings::LoadFolder(configFolder, error);
  if (!settings) return false;
  SelectionSettings::Install(std::move(*settings));
  RegisterScreen<GameSelection>(scenes::GameSelection);
  RegisterScreen<Download>(scenes::Download);
  RegisterScreen<GameSplash>(scenes::GameSplash);
  return true;
}

}  // namespace spl
