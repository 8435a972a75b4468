#include "flow/board_screens.h"

#include "app/scene_names.h"
#include "engine/scene/scene_manager.h"
#include "flow/board_settings.h"
#include "flow/extra_marker.h"
#include "flow/move.h"
#include "flow/phase_end.h"
#include "flow/round4_end.h"

namespace spl {

namespace {
// A screen whose controller is built with its scene and lives as long.
template <typename Screen>
void RegisterScreen(const char* name) {
  engine::SceneManager::Register(name, [](engine::Scene& scene) { scene.Make<Screen>(scene); });
}
}  // namespace

bool RegisterBoardScreens(const std::string& configFolder, std::string* error) {
  auto settings = BoardSettings::LoadFolder(configFolder, error);
  if (!settings) return false;
  BoardSettings::Install(std::move(*settings));
  RegisterScreen<Move>(scenes::Move);
  RegisterScreen<PhaseEnd>(scenes::PhaseEnd);
  RegisterScreen<Round4End>(scenes::Round4End);
  RegisterScreen<ExtraMarker>(scenes::ExtraMarker);
  return true;
}

}  // namespace spl
