// screens.h — every screen of the app, registered by its scene name.
//
// Each screen folder registers its own screens and reads its own settings
// file of data/config/; this is the one list of them, called by main and by
// the tests that drive the whole app.
#pragma once
#include <string>

namespace spl {

// False (and `error` naming the file and the field) when a settings file
// of `configFolder` is missing or bad.
bool RegisterScreens(const std::string& configFolder, std::string* error);

}  // namespace spl
