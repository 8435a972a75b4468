// screens.h — the game flow's screens before and between the mini-games:
// player setup, seats, starting player and score, the phase and mini-game
// splashes and the player selection, registered by scene name.
#pragma once
#include <string>

namespace spl {

// Reads data/config/flow.json (and the screens' clips in audio.json) from
// `configFolder` and registers the screens; false (and `error` naming file
// and field) when a file is bad.
bool RegisterFlowScreens(const std::string& configFolder, std::string* error);

}  // namespace spl
