// board_pictures.h — the pictures of the physical board game, drawn in code
// and kept for the run: each player colour's quarter of the board, the
// figures, the device in the middle, a card's two sides and an action
// field's two sides.
//
// The figures carry the colour's own shape (circle, square, triangle,
// diamond for colour ids 0 ... 3), so no one needs the colour alone.
#pragma once
#include "engine/render/sprite.h"

namespace spl::board {

// A quarter of the board (BOARD_PART x BOARD_PART texels): a tile in a light
// tint of the colour with a track of fields (one of them an event field)
// and a home field in the middle.
inline constexpr int BOARD_PART = 320;
engine::Sprite BoardPart(int colorId);
// A player's figure: the colour's shape in the colour with a dark rim.
engine::Sprite Figure(int colorId, int size = 120);
// The phone that lies in the middle of the board (200 x 340).
engine::Sprite Device();
// A playing card (240 x 340): its back and its front.
engine::Sprite CardBack();
engine::Sprite CardFront();
// An action field (120 x 120): covered and turned over.
engine::Sprite ActionFieldBack();
engine::Sprite ActionFieldFront();
// The small marker that lies on an action field (80 x 80).
engine::Sprite ActionMarker();
// The extra marker the players hand round (a gold coin with a star, 220 x 220).
engine::Sprite ExtraMarker();
// A joker marker (120 x 120): a disc in the colour with the joker's star.
engine::Sprite JokerMarker(int colorId);

}  // namespace spl::board
