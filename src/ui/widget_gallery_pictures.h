// widget_gallery_pictures.h — the pictures of the widget gallery, drawn in
// code: the four player figures (Okabe-Ito colours, each with its own
// shape), slides and the two sides of a card.
#pragma once
#include <vector>

#include "engine/render/sprite.h"

namespace spl::gallery {

// The figure of colour id 0 ... 3: vermillion disc, blue square, bluish
// green triangle, yellow diamond, each with a dark rim.
engine::Sprite PlayerFigure(int colorId, int size = 240);
std::vector<engine::Sprite> PlayerFigures(int size = 240);
// Three slides: a figure on a gradient of its own.
std::vector<engine::Sprite> Slides();
// A card's back (a blue pattern) and front (a star on light paper).
engine::Sprite CardBack();
engine::Sprite CardFront();
// A question mark stand-in: a grey disc with a lighter rim.
engine::Sprite PlaceholderPicture();

}  // namespace spl::gallery
