// board_screens.h — the screens between the mini-games: "Move",
// "ExtraMarker", "PhaseEnd" and the tutorial's "Round4End".
#pragma once
#include <string>

namespace spl {

// Loads the settings of `configFolder` (board_settings.h) and registers the
// screens. False (and `error` naming the file and the field) when a
// settings file is missing or bad.
bool RegisterBoardScreens(const std::string& configFolder, std::string* error);

}  // namespace spl
