// screens.h — the random events' part of the app: their settings, their
// overlays, the buzzers on the move screen and the card event's reset at
// every game start.
#pragma once
#include <string>

namespace spl {

// Reads data/config/events.json (event_settings.h), registers the event
// overlays and gives the move screen its buzzers; false (and `error`) on a
// bad configuration.
bool RegisterEventScreens(const std::string& configFolder, std::string* error);

}  // namespace spl
