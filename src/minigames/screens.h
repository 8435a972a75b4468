// screens.h — the mini-game screens, registered by scene name: "Quiz"
// (KnowIt and NotIt), "OrderIt" and "EstimateIt". See README.md for the
// node paths a player (or a bot) taps.
#pragma once
#include <string>

namespace spl {

// Reads data/config/minigames.json and the mini-games' part of audio.json
// from `configFolder`, and registers the screens; false (and `error`
// naming file and field) when a file is bad.
bool RegisterMiniGameScreens(const std::string& configFolder, std::string* error);

}  // namespace spl
