/*
 * Installs the board settings before registering the four screens, because screens such as
 * ExtraMarker read them through BoardSettings::Current() when they are built. If that step fails,
 * no screen is registered.
 */
#include "flow/board_screens.h"

#include "app/scene_names.h"
#include "app/screen_registry.h"
#include "flow/board_settings.h"
#include "flow/extra_marker.h"
#include "flow/move.h"
#include "flow/phase_end.h"
#include "flow/round4_end.h"

namespace spl {

bool RegisterBoardScreens(const std::string& configFolder, std::string* error) {
  if (!InstallSettings(BoardSettings::LoadFolder(configFolder, error))) return false;
  RegisterScreen<Move>(scenes::Move);
  RegisterScreen<PhaseEnd>(scenes::PhaseEnd);
  RegisterScreen<Round4End>(scenes::Round4End);
  RegisterScreen<ExtraMarker>(scenes::ExtraMarker);
  return true;
}

}  // namespace spl
