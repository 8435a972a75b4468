/*
 * Loads the flow settings and makes the flow's screens known under their scene names.
 */
#include "flow/screens.h"

#include "app/scene_names.h"
#include "app/screen_registry.h"
#include "flow/flow_settings.h"
#include "flow/player_anchor_selection.h"
#include "flow/minigame_splash.h"
#include "flow/phase_splash.h"
#include "flow/player_selection.h"
#include "flow/player_setup.h"
#include "flow/starting_player.h"
#include "flow/starting_score.h"

namespace spl {

bool RegisterFlowScreens(const std::string& configFolder, std::string* error) {
  // Comes first because the screens read FlowSettings::Current() when they are built; on failure
  // nothing is registered.
  if (!InstallSettings(FlowSettings::LoadFolder(configFolder, error))) return false;
  RegisterScreen<PlayerSetup>(scenes::PlayerSetup);
  RegisterScreen<PlayerAnchorSelection>(scenes::PlayerAnchorSelection);
  // StartingPlayer derives from TutorialScene and is registered through that class, unlike the
  // others here.
  TutorialScene::Register<StartingPlayer>(scenes::StartingPlayer);
  RegisterScreen<StartingScore>(scenes::StartingScore);
  RegisterScreen<PhaseSplash>(scenes::PhaseSplash);
  RegisterScreen<MiniGameSplash>(scenes::MiniGameSplash);
  RegisterScreen<PlayerSelection>(scenes::PlayerSelection);
  return true;
}

}  // namespace spl
