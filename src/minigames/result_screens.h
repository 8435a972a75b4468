// result_screens.h — what the result screen and the score bars need at
// start-up: their settings (result_settings.h), and the score bars built
// into every base scene's shared interface, following the game.
#pragma once
#include <string>

namespace spl {

// Loads the settings of `configFolder` and arranges that every base scene
// gets its PlayerScoreDisplayGroup. False (and `error` naming the file and
// the field) when a settings file is missing or bad.
bool RegisterResultComponents(const std::string& configFolder, std::string* error);

}  // namespace spl
