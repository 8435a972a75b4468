/*
 * Paints the picture into a 240 by 240 bitmap on the first call and keeps the sprite in a static,
 * so later calls return the same drawing without painting again.
 */
#include "flow/flow_pictures.h"

#include <memory>

#include "engine/render/bitmap.h"
#include "ui/widgets/shape_pictures.h"

namespace spl::FlowPictures {

using namespace engine;

Sprite Placeholder() {
  static const Sprite drawn = [] {
    auto bitmap = std::make_shared<Bitmap>(240, 240);
    ShapePictures::Paint(*bitmap, Shape::Disc, Color::Hex(0xE0A458), 0, 0, 240);
    ShapePictures::Paint(*bitmap, Shape::Disc, Color::Hex(0xF2C98A), 0, 0, 240, 0.08f);
    ShapePictures::Paint(*bitmap, Shape::Star, Color{1, 1, 1, 0.9f}, 50, 45, 140);
    return Sprite::FromBitmap(bitmap);
  }();
  return drawn;
}

}  // namespace spl::FlowPictures
