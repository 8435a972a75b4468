#include "ui/screens.h"

#include <optional>

#include "app/base_scene.h"
#include "app/game_manager.h"
#include "app/scene_names.h"
#include "app/screen_registry.h"
#include "engine/core/signal.h"
#include "engine/core/task.h"
#include "ui/advertisement.h"
#include "ui/app_update.h"
#include "ui/credits.h"
#include "ui/dashboard.h"
#include "ui/menu_settings.h"
#include "ui/player_pieces.h"
#include "ui/settings.h"
#include "ui/terms.h"

namespace spl {

namespace {
// Start-up tells the first dashboard whether it may pop up, once it has
// chosen the first screen (every later way to the dashboard says so itself).
engine::Task<> TakeStartUpPopUpPermission(GameManager* manager) {
  co_await engine::WaitUntil([manager] { return manager->InitialChoice().has_value(); });
  Dashboard::isPopUpAllowed = manager->InitialChoice()->dashboardPopUpAllowed;
}

// What the menus add to every base scene: the settings overlay, and the
// dashboard's pop-up rules of start-up and of quitting a game.
void OnBaseSceneBuilt(engine::Scene& scene, GlobalUi& globalUi) {
  scene.Make<Settings>(scene, globalUi);
  GameManager* manager = GameManager::Instance();
  if (!manager) return;
  scene.Own(std::make_unique<engine::Connection>(manager->Quitting, [] { Dashboard::isPopUpAllowed = false; }));
  scene.Tasks().Start(TakeStartUpPopUpPermission(manager));
}

std::optional<engine::Signal<engine::Scene&, GlobalUi&>::Id> baseSceneBuilt;
}  // namespace

bool RegisterMenuScreens(const std::string& configFolder, std::string* error) {
  if (!InstallSettings(MenuSettings::LoadFile(configFolder + "/menus.json", error))) return false;
  if (!PlayerLooks::LoadFile(configFolder + "/players.json", error)) return false;
  RegisterScreen<AppUpdate>(scenes::AppUpdate);
  RegisterScreen<Terms>(scenes::Terms);
  RegisterScreen<Dashboard>(scenes::Dashboard);
  RegisterScreen<Credits>(scenes::Credits);
  RegisterScreen<Advertisement>(scenes::Advertisement);
  // Registering again (a test's fresh app) replaces the earlier listener.
  if (baseSceneBuilt) BaseSceneBuilt().Disconnect(*baseSceneBuilt);
  baseSceneBuilt = BaseSceneBuilt().Connect(OnBaseSceneBuilt);
  return true;
}

}  // namespace spl
