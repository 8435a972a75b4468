// screens.h — the account screens of the online subsystem, registered by
// scene name.
#pragma once
#include <string>

namespace spl {

// Reads data/config/account.json from `configFolder` and registers the
// screens; false (and `error` naming file and field) when the file is bad.
bool RegisterAccountScreens(const std::string& configFolder, std::string* error);

}  // namespace spl
