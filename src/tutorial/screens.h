// screens.h — the tutorial's screens, registered by scene name.
#pragma once
#include <string>

namespace spl {

// Reads the tutorial's settings (tutorial_settings.h) from `configFolder`
// and registers the screens; false (and `error` naming file and field) when
// a file is bad.
bool RegisterTutorialScreens(const std::string& configFolder, std::string* error);

}  // namespace spl
