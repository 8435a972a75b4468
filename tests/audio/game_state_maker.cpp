#include <memory>

#include "game/game_state.h"

namespace audiotest {

std::shared_ptr<spl::GameState> MakeGameState() { return std::make_shared<spl::GameState>(); }

}  // namespace audiotest
