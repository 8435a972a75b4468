/*
 * Paints the gallery's pictures into bitmaps on first use and hands out sprites held in
 * function-local statics. A figure is one shape painted twice, first in the rim colour and then
 * smaller in its own. Slides and cards start as a vertical gradient, get their shapes on top and
 * have their corners cut last, so that the cut trims everything painted before it.
 */
#include "ui/widget_gallery_pictures.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "engine/core/math.h"
#include "engine/render/bitmap.h"
#include "ui/widgets/shape_pictures.h"

namespace spl::gallery {

using namespace engine;

namespace {
const Color RIM = Color::Hex(0x3A2B22);

struct Figure {
  Shape shape;
  Color color;
};
// Ids 0 to 2 have their own case; 3 and any other number give the yellow diamond, so an id out of
// range still draws something.
Figure FigureOf(int id) {
  switch (id) {
    case 0: return {Shape::Disc, Color::Hex(0xD55E00)};
    case 1: return {Shape::Square, Color::Hex(0x0072B2)};
    case 2: return {Shape::Triangle, Color::Hex(0x009E73)};
    default: return {Shape::Diamond, Color::Hex(0xF0E442)};
  }
}

// The colour is worked out once per row. Dividing by height - 1 makes both ends exact: with 320
// rows, row 0 is `top` and row 319 gives 319 / 319 = 1, `bottom`. The height must therefore be at
// least 2.
std::shared_ptr<Bitmap> Gradient(int width, int height, const Color& top, const Color& bottom) {
  auto bitmap = std::make_shared<Bitmap>(width, height);
  for (int y = 0; y < height; ++y) {
    const std::uint32_t c = PremultipliedArgb(Lerp(top, bottom, static_cast<float>(y) / static_cast<float>(height - 1)));
    std::uint32_t* row = bitmap->Row(y);
    for (int x = 0; x < width; ++x) row[x] = c;
  }
  return bitmap;
}

// Clears the corners to a rounded rectangle of `radius` texels.
void RoundCorners(Bitmap& bitmap, float radius) {
  const int w = bitmap.Width(), h = bitmap.Height();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // How far the texel's centre lies beyond the corner circle's centre, or 0 between the
      // corners. With width 220 and radius 26, x = 0 gives 25.5, x = 26 gives 0 and x = 219 gives
      // 219.5 - 194 = 25.5.
      const float cx = std::max({0.0f, radius - static_cast<float>(x) - 0.5f, static_cast<float>(x) + 0.5f - (static_cast<float>(w) - radius)});
      const float cy = std::max({0.0f, radius - static_cast<float>(y) - 0.5f, static_cast<float>(y) + 0.5f - (static_cast<float>(h) - radius)});
      const float d = std::sqrt(cx * cx + cy * cy) - radius;
      // Only the last texel inside the edge and what lies outside it change. At d = -0.5 half the
      // alpha stays, which softens the edge; from d = 0 outwards nothing does. Straight sides get
      // the same softening.
      if (d > -1) {
        const float keep = Clamp01(-d);
        // The bitmap holds premultiplied colours, so the alpha is scaled on the plain colour and
        // then multiplied in again; changing alpha alone would leave the colour channels too
        // bright.
        Color c = FromPremultipliedArgb(bitmap.Row(y)[x]);
        c.a *= keep;
        bitmap.Row(y)[x] = PremultipliedArgb(c);
      }
    }
}

void PaintFigure(Bitmap& bitmap, int id, int x, int y, int size) {
  const Figure f = FigureOf(id);
  ShapePictures::Paint(bitmap, f.shape, RIM, x, y, size);
  ShapePictures::Paint(bitmap, f.shape, f.color, x, y, size, 0.06f);
}
}  // namespace

// Each picture is drawn once and kept for the run (sprites share their
// bitmaps), so opening the gallery again draws nothing.
Sprite PlayerFigure(int colorId, int size) {
  static std::map<std::pair<int, int>, Sprite> drawn;
  // One lookup both finds the sprite and reserves an empty entry for a new one. The size is part
  // of the key, so figure 1 at 80 and at 240 are two separate drawings.
  auto [it, fresh] = drawn.try_emplace({colorId, size});
  if (fresh) {
    auto bitmap = std::make_shared<Bitmap>(size, size);
    PaintFigure(*bitmap, colorId, 0, 0, size);
    it->second = Sprite::FromBitmap(bitmap);
  }
  return it->second;
}

std::vector<Sprite> PlayerFigures(int size) {
  std::vector<Sprite> figures;
  for (int id = 0; id < 4; ++id) figures.push_back(PlayerFigure(id, size));
  return figures;
}

std::vector<Sprite> Slides() {
  static const std::vector<Sprite> drawn = [] {
    struct Slide {
      Color top, bottom;
      int figure;
    };
    const Slide slides[] = {{Color::Hex(0xFBE3C8), Color::Hex(0xF2B27A), 0},
                            {Color::Hex(0xD6ECF7), Color::Hex(0x86C0E3), 1},
                            {Color::Hex(0xD9F1E6), Color::Hex(0x8BD1B4), 2}};
    std::vector<Sprite> out;
    for (const Slide& s : slides) {
      auto bitmap = Gradient(320, 320, s.top, s.bottom);
      // The star goes under the figure: their squares overlap from x 200 to 240 and y 90 to 120,
      // and the figure is painted later.
      ShapePictures::Paint(*bitmap, Shape::Star, Color{1, 1, 1, 0.55f}, 200, 20, 100);
      PaintFigure(*bitmap, s.figure, 60, 90, 180);
      RoundCorners(*bitmap, 36);
      out.push_back(Sprite::FromBitmap(bitmap));
    }
    return out;
  }();
  return drawn;
}

Sprite CardBack() {
  static const Sprite drawn = [] {
    auto bitmap = Gradient(220, 320, Color::Hex(0x0A84C6), Color::Hex(0x005A8C));
    for (int row = 0; row < 4; ++row)
      for (int col = 0; col < 3; ++col)
        ShapePictures::Paint(*bitmap, Shape::Diamond, Color{1, 1, 1, 0.22f}, 14 + col * 66, 24 + row * 72, 60);
    RoundCorners(*bitmap, 26);
    return Sprite::FromBitmap(bitmap);
  }();
  return drawn;
}

Sprite CardFront() {
  static const Sprite drawn = [] {
    // Same size and corner radius as the back, so the card's outline stays the same when it turns.
    auto bitmap = Gradient(220, 320, Color::Hex(0xFFFDF7), Color::Hex(0xF5E7CF));
    ShapePictures::Paint(*bitmap, Shape::Star, RIM, 20, 70, 180);
    ShapePictures::Paint(*bitmap, Shape::Star, Color::Hex(0xF0E442), 20, 70, 180, 0.07f);
    RoundCorners(*bitmap, 26);
    return Sprite::FromBitmap(bitmap);
  }();
  return drawn;
}

Sprite PlaceholderPicture() {
  static const Sprite drawn = [] {
    auto bitmap = std::make_shared<Bitmap>(240, 240);
    ShapePictures::Paint(*bitmap, Shape::Disc, Color::Hex(0xB9A48C), 0, 0, 240);
    ShapePictures::Paint(*bitmap, Shape::Disc, Color::Hex(0xD9C8B2), 0, 0, 240, 0.08f);
    ShapePictures::Paint(*bitmap, Shape::Star, Color{1, 1, 1, 0.8f}, 50, 45, 140);
    return Sprite::FromBitmap(bitmap);
  }();
  return drawn;
}

}  // namespace spl::gallery
