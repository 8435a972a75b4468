/*
 * Paints the board, card and marker pictures in code and keeps the finished sprites. Rectangles
 * and discs go through FillRoundedRect, which turns a distance into edge coverage for Blend;
 * symbols go through ShapePictures. Later calls cover earlier ones, so the order of calls in a
 * picture is its layering, and a rim is a larger shape with a smaller one on top.
 */
#include "flow/board_pictures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/render/bitmap.h"
#include "ui/player_pieces.h"
#include "ui/widgets/shape_pictures.h"

namespace spl::board {

using namespace engine;

namespace {

const Color INK = Color::Hex(0x3A2B22);
const Color PAPER = Color::Hex(0xFFFAF2);
const Color GOLD = Color::Hex(0xF0C419);

// Every id other than 0, 1 and 2 gets the diamond.
Shape ShapeOf(int colorId) {
  switch (colorId) {
    case 0: return Shape::Disc;
    case 1: return Shape::Square;
    case 2: return Shape::Triangle;
    default: return Shape::Diamond;
  }
}

// Straight colour `c` over the premultiplied pixel, with coverage `a`.
void Blend(std::uint32_t& pixel, const Color& c, float a) {
  if (a <= 0) return;
  const Color under = FromPremultipliedArgb(pixel);
  // White at half coverage over opaque black: alpha = 0.5, outA = 0.5 + 1 * 0.5 = 1, and each
  // channel is (1 * 0.5 + 0) / 1 = 0.5. Dividing by outA gives a straight colour again, and the
  // check on outA keeps that from being a division by zero.
  const float alpha = c.a * a;
  const float outA = alpha + under.a * (1 - alpha);
  if (outA <= 0) return;
  auto mix = [&](float top, float bottom) { return (top * alpha + bottom * under.a * (1 - alpha)) / outA; };
  pixel = PremultipliedArgb({mix(c.r, under.r), mix(c.g, under.g), mix(c.b, under.b), outA});
}

// Signed distance to a rounded rectangle (negative inside).
float RoundedRectDistance(float px, float py, float x, float y, float w, float h, float r) {
  const float cx = x + w / 2, cy = y + h / 2;
  // For a 100 x 100 rectangle at the origin with r = 10, the centre gives qx = qy = -40 and so -40
  // - 10 = -50, the distance to the nearest edge. The corner point (100, 100) gives qx = qy = 10
  // and so 14.1 - 10 = 4.1, outside the rounding.
  const float qx = std::fabs(px - cx) - (w / 2 - r), qy = std::fabs(py - cy) - (h / 2 - r);
  const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

void FillRoundedRect(Bitmap& b, float x, float y, float w, float h, float r, const Color& c) {
  // The box is a little larger than the rectangle so that soft edge pixels are included, and it is
  // clipped to the bitmap, so shapes may reach past the border.
  for (int py = std::max(0, static_cast<int>(y) - 1); py < std::min(b.Height(), static_cast<int>(y + h) + 2); ++py)
    for (int px = std::max(0, static_cast<int>(x) - 1); px < std::min(b.Width(), static_cast<int>(x + w) + 2); ++px) {
      const float d = RoundedRectDistance(static_cast<float>(px) + 0.5f, static_cast<float>(py) + 0.5f, x, y, w, h, r);
      // Coverage falls from 1 at half a pixel inside the edge to 0 at half a pixel outside; a
      // pixel centre right on the edge gets 0.5.
      Blend(b.Row(py)[px], c, Clamp01(0.5f - d));
    }
}

// With r equal to half the side, the straight parts shrink to nothing and the distance becomes
// that to the centre minus the radius.
void FillDisc(Bitmap& b, float cx, float cy, float radius, const Color& c) {
  FillRoundedRect(b, cx - radius, cy - radius, 2 * radius, 2 * radius, radius, c);
}

// Position and size lose their fractions here, unlike those of the filled shapes.
void PaintShape(Bitmap& b, Shape shape, const Color& c, float x, float y, float size, float inset = 0) {
  ShapePictures::Paint(b, shape, c, static_cast<int>(x), static_cast<int>(y), static_cast<int>(size), inset);
}

// Draws each picture once per key and keeps it for the run.
Sprite Cached(const std::string& key, int w, int h, const std::function<void(Bitmap&)>& draw) {
  // Only the key tells pictures apart: on a later call with the same key, `w`, `h` and `draw` are
  // ignored. Whatever changes the picture, such as a colour id, has to be part of the key.
  static std::map<std::string, Sprite> drawn;
  auto [it, fresh] = drawn.try_emplace(key);
  if (fresh) {
    auto bitmap = std::make_shared<Bitmap>(w, h);
    draw(*bitmap);
    it->second = Sprite::FromBitmap(bitmap);
  }
  return it->second;
}

// A channel of 0.2 with 0.72 becomes 0.2 + 0.8 * 0.72 = 0.776. The result is opaque whatever the
// alpha of `c`.
Color Tint(const Color& c, float towardsWhite) {
  return {Lerp(c.r, 1, towardsWhite), Lerp(c.g, 1, towardsWhite), Lerp(c.b, 1, towardsWhite), 1};
}

}  // namespace

Sprite BoardPart(int colorId) {
  return Cached("part" + std::to_string(colorId), BOARD_PART, BOARD_PART, [colorId](Bitmap& b) {
    const Color color = PlayerLooks::Of(colorId).color;
    const float s = BOARD_PART;
    FillRoundedRect(b, 0, 0, s, s, 36, color);
    FillRoundedRect(b, 10, 10, s - 20, s - 20, 28, Tint(color, 0.72f));
    // The home field in the middle, where the seat's figure stands.
    FillDisc(b, s / 2, s / 2, s * 0.22f, Tint(color, 0.45f));
    FillDisc(b, s / 2, s / 2, s * 0.22f - 10, Tint(color, 0.85f));
    // A track of fields along two edges; the corner field is an event field.
    const float field = 46, margin = 40;
    for (int i = 0; i < 5; ++i) {
      // MoveEvent repeats this geometry in FIRST, SPACING and TRACK_Y, so its figure leaves the
      // fields if only one side changes. A side of 320 gives (320 - 80) / 4 = 60 between centres.
      const float t = margin + static_cast<float>(i) * (s - 2 * margin) / 4;
      for (auto [cx, cy] : {std::pair{t, s - margin}, std::pair{s - margin, t}}) {
        // At i = 4, t equals s - margin and both pairs name the same corner, so the ten passes
        // make nine fields.
        const bool event = i == 4 && cx == cy;
        FillDisc(b, cx, cy, field / 2, color);
        FillDisc(b, cx, cy, field / 2 - 6, event ? GOLD : PAPER);
        if (event) PaintShape(b, Shape::Star, INK, cx - 14, cy - 14, 28);
      }
    }
  });
}

// Has its own cache because the size varies as well: each pair of id and size is drawn once.
Sprite Figure(int colorId, int size) {
  static std::map<std::pair<int, int>, Sprite> drawn;
  auto [it, fresh] = drawn.try_emplace({colorId, size});
  if (fresh) it->second = ShapePictures::Token(ShapeOf(colorId), PlayerLooks::Of(colorId).color, INK, size, 0.07f);
  return it->second;
}

Sprite Device() {
  // The four bars are 26 wide at steps of 36. Even ones run from 200 to 280 and odd ones from 176
  // to 280, so all stand on one base line.
  return Cached("device", 200, 340, [](Bitmap& b) {
    FillRoundedRect(b, 0, 0, 200, 340, 34, INK);
    FillRoundedRect(b, 12, 36, 176, 268, 12, Color::Hex(0xFFF1D6));
    FillRoundedRect(b, 70, 14, 60, 10, 5, Color::Hex(0x6B5748));
    FillDisc(b, 100, 322, 9, Color::Hex(0x6B5748));
    // The app's colours on its screen.
    for (int i = 0; i < 4; ++i)
      FillRoundedRect(b, 34 + 36.0f * static_cast<float>(i), 200 - 24.0f * static_cast<float>(i % 2), 26,
                      80 + 24.0f * static_cast<float>(i % 2), 8, PlayerLooks::Of(i).color);
    PaintShape(b, Shape::Star, GOLD, 64, 70, 72);
  });
}

Sprite CardBack() {
  return Cached("cardBack", 240, 340, [](Bitmap& b) {
    FillRoundedRect(b, 0, 0, 240, 340, 26, PAPER);
    FillRoundedRect(b, 12, 12, 216, 316, 18, Color::Hex(0x0072B2));
    // Columns start at 32, 96 and 160 and are 48 wide, which ends them at 208 and leaves 32 on
    // both sides.
    for (int row = 0; row < 5; ++row)
      for (int col = 0; col < 3; ++col)
        PaintShape(b, Shape::Diamond, Color::Hex(0x2F8FC9), 32 + 64.0f * static_cast<float>(col),
                   34 + 58.0f * static_cast<float>(row), 48);
    // Must follow the diamonds: it clears a plain ground for the star.
    FillDisc(b, 120, 170, 52, PAPER);
    PaintShape(b, Shape::Star, GOLD, 80, 128, 80);
  });
}

Sprite CardFront() {
  return Cached("cardFront", 240, 340, [](Bitmap& b) {
    FillRoundedRect(b, 0, 0, 240, 340, 26, Color::Hex(0x0072B2));
    FillRoundedRect(b, 10, 10, 220, 320, 18, PAPER);
    PaintShape(b, Shape::Star, GOLD, 50, 100, 140);
    // Three lines at 262, 280 and 298, the last ending at 306, within the paper that ends at 330.
    for (int i = 0; i < 3; ++i) FillRoundedRect(b, 40, 262 + 18.0f * static_cast<float>(i), 160, 8, 4, Tint(INK, 0.6f));
  });
}

Sprite ActionFieldBack() {
  return Cached("actionBack", 120, 120, [](Bitmap& b) {
    FillDisc(b, 60, 60, 60, INK);
    FillDisc(b, 60, 60, 52, Color::Hex(0xB9A58C));
    PaintShape(b, Shape::Diamond, Color::Hex(0xD8C8B2), 30, 30, 60);
  });
}

// Same size and rim as ActionFieldBack, so one can take the other's place without a jump.
Sprite ActionFieldFront() {
  return Cached("actionFront", 120, 120, [](Bitmap& b) {
    FillDisc(b, 60, 60, 60, INK);
    FillDisc(b, 60, 60, 52, GOLD);
    PaintShape(b, Shape::Star, INK, 26, 24, 68);
  });
}

Sprite ActionMarker() {
  return Cached("actionMarker", 80, 80, [](Bitmap& b) {
    FillDisc(b, 40, 40, 40, INK);
    FillDisc(b, 40, 40, 33, Color::Hex(0xE8E0D4));
    FillDisc(b, 40, 40, 14, INK);
  });
}

Sprite ExtraMarker() {
  return Cached("extraMarker", 220, 220, [](Bitmap& b) {
    FillDisc(b, 110, 110, 110, INK);
    FillDisc(b, 110, 110, 100, GOLD);
    FillDisc(b, 110, 110, 80, Color::Hex(0xF7D85A));
    PaintShape(b, Shape::Star, INK, 50, 46, 120);
    // The same star in the same box, but with an inset, so the ink star beneath remains visible as
    // an outline.
    PaintShape(b, Shape::Star, PAPER, 50, 46, 120, 0.08f);
  });
}

Sprite JokerMarker(int colorId) {
  return Cached("joker" + std::to_string(colorId), 120, 120, [colorId](Bitmap& b) {
    FillDisc(b, 60, 60, 60, INK);
    FillDisc(b, 60, 60, 52, PlayerLooks::Of(colorId).color);
    PaintShape(b, Shape::Star, PAPER, 24, 22, 72);
  });
}

}  // namespace spl::board
