#include "app/base_scene.h"

#include "app/game_manager.h"
#include "app/global_ui.h"
#include "app/loading_screen.h"
#include "app/scene_names.h"
#include "app/ui_fades.h"
#include "app/utility.h"
#include "engine/core/log.h"
#include "engine/runtime/scene_canvas.h"
#include "engine/scene/scene_manager.h"
#include "engine/storage/folders.h"

namespace spl {

std::optional<AppConfiguration> LoadConfiguration(const std::string& folder, std::string* error) {
  auto app = AppConfig::LoadFile(folder + "/app.json", error);
  if (!app) return std::nullopt;
  auto game = GameCatalog::LoadFile(folder + "/game.json", error);
  if (!game) return std::nullopt;
  return AppConfiguration{std::move(*app), std::move(*game)};
}

void RegisterBaseScene(BaseSceneSettings settings) {
  engine::SceneManager::SetBaseScene(scenes::Base);
  engine::SceneManager::Register(scenes::Base, [settings](engine::Scene& scene) {
    std::string error;
    auto config = LoadConfiguration((engine::Folders::PackagedData() / "config").string(), &error);
    if (!config) {
      // Checked before the first frame as well; a restart finds the same files.
      engine::Log::Error(error);
      return;
    }
    if (!settings.server.empty()) config->app.UseServer(settings.server);
    GameCatalog::Install(std::move(config->game));
    Utility::SetDatabaseFolder(engine::Folders::PersistentData().string());

    // Made first, destroyed last: the screens of the base scene hold on to it.
    auto& manager = scene.Make<GameManager>(config->app);
    auto& below = engine::CreateSceneCanvas(scene, "Background", -100);
    auto& above = engine::CreateSceneCanvas(scene, "GlobalUi", 500);
    auto& globalUi = scene.Make<GlobalUi>(below, above);
    manager.onQuitReset = [&globalUi] { globalUi.Reset(); };
    auto& canvas = engine::CreateSceneCanvas(scene, "LoadingScreen", 1000);
    auto& loading = scene.Make<LoadingScreen>(canvas);
    manager.IsOffline = settings.offline;
    loading.Connect(manager);
    manager.loadAssetBundles = [&loading] { return loading.LoadAssetBundles(); };
    manager.hideLoadingScreen = [&loading](bool hideLogo) -> WaitFor { return Fades::Done(loading.Hide(hideLogo)); };
    manager.Tasks().Start(manager.LaunchSequence());
  });
}

}  // namespace spl
