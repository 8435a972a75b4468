#include "ui/screens.h"

#include "app/scene_names.h"
#include "engine/scene/scene_manager.h"
#include "ui/app_update.h"
#include "ui/menu_settings.h"
#include "ui/player_pieces.h"

namespace spl {

namespace {
// A screen whose controller is built with its scene and lives as long.
template <typename Screen>
void RegisterScreen(const char* name) {
  engine::SceneManager::Register(name, [](engine::Scene& scene) { scene.Make<Screen>(scene); });
}
}  // namespace

bool RegisterMenuScreens(const std::string& configFolder, std::string* error) {
  auto settings = MenuSettings::LoadFile(configFolder + "/menus.json", error);
  if (!settings) return false;
  MenuSettings::Install(std::move(*settings));
  if (!PlayerLooks::LoadFile(configFolder + "/players.json", error)) return false;
  RegisterScreen<AppUpdate>(scenes::AppUpdate);
  return true;
}

}  // namespace spl
