// base_scene.h — the scene that lives for the whole run.
//
// It holds the long-lived managers (GameManager and the others as they
// join), the loading screen, and starts the launch sequence. A restart
// unloads it with everything else and builds it anew.
#pragma once
#include <optional>
#include <string>

#include "app/app_config.h"
#include "engine/core/signal.h"
#include "engine/scene/scene.h"
#include "game/game_catalog.h"

namespace spl {

struct BaseSceneSettings {
  bool offline = false;  // --offline: no server at all
  std::string server;    // --server BASE: the reference server's base address
  std::string firstScene;  // --scene NAME: start-up opens this screen (development)
};

// Reads and checks data/config/ of the packaged data; on failure `error`
// names the file and the field.
struct AppConfiguration {
  AppConfig app;
  GameCatalog game;
};
std::optional<AppConfiguration> LoadConfiguration(const std::string& configFolder, std::string* error);

// Registers "Base" with the scene manager (and makes it the restart scene).
void RegisterBaseScene(BaseSceneSettings settings);

class GlobalUi;
// Raised at the end of every build of the base scene (also after a restart)
// with the scene and its shared interface. The screen folders build what
// lives on every screen here (the settings overlay) and let the scene own
// it; this layer cannot name them.
engine::Signal<engine::Scene&, GlobalUi&>& BaseSceneBuilt();

}  // namespace spl
