// screens.h — the menu screens of this folder, registered by scene name.
#pragma once
#include <string>

namespace spl {

// Reads data/config/menus.json from `configFolder` and registers the
// screens; false (and `error` naming file and field) when the file is bad.
bool RegisterMenuScreens(const std::string& configFolder, std::string* error);

}  // namespace spl
