// screens.h — the screens on the road into a game: "GameSelection",
// "Download" and "GameSplash", registered by scene name.
#pragma once
#include <string>

namespace spl {

// Reads the settings (selection_settings.h) from `configFolder` and
// registers the screens; false (and `error` naming file and field) when a
// file is bad.
bool RegisterSelectionScreens(const std::string& configFolder, std::string* error);

}  // namespace spl
