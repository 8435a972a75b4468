/*
 * Installs the mini-game settings, then registers five screens by scene name, two as solo games
 * and three as battle games.
 */
#include "minigames/screens.h"

#include "app/scene_names.h"
#include "app/screen_registry.h"
#include "minigames/estimate_it.h"
#include "minigames/minigame_settings.h"
#include "minigames/order_it.h"
#include "minigames/pin_it.h"
#include "minigames/quiz.h"
#include "minigames/see_it.h"

namespace spl {

bool RegisterMiniGameScreens(const std::string& configFolder, std::string* error) {
  // Comes first, so that bad settings end the function before any screen is registered.
  if (!InstallSettings(MiniGameSettings::LoadFolder(configFolder, error))) return false;
  SoloGame::Register<Quiz>(scenes::Quiz);
  SoloGame::Register<OrderIt>(scenes::OrderIt);
  BattleGame::Register<EstimateIt>(scenes::EstimateIt);
  BattleGame::Register<PinIt>(scenes::PinIt);
  BattleGame::Register<SeeIt>(scenes::SeeIt);
  return true;
}

}  // namespace spl
