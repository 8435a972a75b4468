// widget_screens.h — the shared widgets' settings and their gallery screen.
#pragma once
#include <string>

namespace spl {

// Reads data/config/widgets.json from `configFolder` (the widgets' settings
// in force from then on) and registers "WidgetGallery"; false (and `error`
// naming file and field) when the file is bad.
bool RegisterWidgetScreens(const std::string& configFolder, std::string* error);

}  // namespace spl
