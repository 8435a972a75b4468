/*
 * Loads and installs the selection settings, then registers three screens by scene name. Settings
 * come first because the splash copies its clips from them when it is constructed.
 */
#include "content/screens/screens.h"

#include "app/scene_names.h"
#include "app/screen_registry.h"
#include "content/screens/download.h"
#include "content/screens/game_selection.h"
#include "content/screens/game_splash.h"
#include "content/screens/selection_settings.h"

namespace spl {

bool RegisterSelectionScreens(const std::string& configFolder, std::string* error) {
  // On failure no screen is registered.
  if (!InstallSettings(SelectionSettings::LoadFolder(configFolder, error))) return false;
  RegisterScreen<GameSelection>(scenes::GameSelection);
  RegisterScreen<Download>(scenes::Download);
  RegisterScreen<GameSplash>(scenes::GameSplash);
  return true;
}

}  // namespace spl
