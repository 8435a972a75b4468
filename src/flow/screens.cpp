#include "flow/screens.h"

#include "app/scene_names.h"
#include "engine/scene/scene_manager.h"
#include "flow/flow_settings.h"
#include "flow/player_anchor_selection.h"
#include "flow/minigame_splash.h"
#include "flow/phase_splash.h"
#include "flow/player_selection.h"
#include "flow/player_setup.h"
#include "flow/starting_player.h"
#include "flow/starting_score.h"

namespace spl {

namespace {
// A screen whose controller is built with its scene and lives as long.
template <typename Screen>
void RegisterScreen(const char* name) {
  engine::SceneManager::Register(name, [](engine::Scene& scene) { scene.Make<Screen>(scene); });
}
}  // namespace

bool RegisterFlowScreens(const std::string& configFolder, std::string* error) {
  auto settings = FlowSettings::LoadFolder(configFolder, error);
  if (!settings) return false;
  FlowSettings::Install(std::move(*settings));
  RegisterScreen<PlayerSetup>(scenes::PlayerSetup);
  RegisterScreen<PlayerAnchorSelection>(scenes::PlayerAnchorSelection);
  TutorialScene::Register<StartingPlayer>(scenes::StartingPlayer);
  RegisterScreen<StartingScore>(scenes::StartingScore);
  RegisterScreen<PhaseSplash>(scenes::PhaseSplash);
  RegisterScreen<MiniGameSplash>(scenes::MiniGameSplash);
  RegisterScreen<PlayerSelection>(scenes::PlayerSelection);
  return true;
}

}  // namespace spl
