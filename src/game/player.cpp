/*
 * Applies a signed score change; 3 with -5 gives 0.
 */
#include "game/player.h"

#include <algorithm>

namespace spl {

void Player::AddScore(int score) { Score = std::max(Score + score, 0); }

}  // namespace spl
