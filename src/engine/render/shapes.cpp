/*
 * Draws simple shapes into small bitmaps on first request and hands out cached sprites afterwards.
 * Each method normalises its parameters, looks up a slot by shape kind and parameters, and fills
 * the slot only if it is not yet valid. The curved shapes are white masks computed from one
 * distance function, with their corner size passed along to the sprite.
 */
#include "engine/render/shapes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace engine {
namespace {

// Signed distance from p to a rounded rectangle centred at c with half size h
// and corner radius r (negative inside).
float RoundedBoxDistance(float px, float py, float hx, float hy, float r) {
  // q is measured from the inner box that remains after taking r off each side. With half size 9
  // and r = 8, the centre gives q = -1 and distance -9, while the corner (9, 9) gives q = 8 and
  // about 11.3 - 8 = 3.3, outside the arc.
  const float qx = std::fabs(px) - (hx - r), qy = std::fabs(py) - (hy - r);
  const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

// Renders a white shape of size w x h, alpha(distance) per pixel with 4x4
// supersampling for clean edges.
template <typename AlphaOf>
std::shared_ptr<Bitmap> Render(int w, int h, AlphaOf alphaOf) {
  auto bmp = std::make_shared<Bitmap>(w, h);
  const float hx = static_cast<float>(w) / 2, hy = static_cast<float>(h) / 2;
  for (int y = 0; y < h; ++y) {
    std::uint32_t* row = bmp->Row(y);
    for (int x = 0; x < w; ++x) {
      float sum = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx)
          sum += alphaOf(static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 4 - hx,
                         static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / 4 - hy, hx, hy);
      // Premultiplied white has r, g and b equal to alpha, so one value fills all four bytes; 8 of
      // 16 samples inside give 128.
      const auto a = static_cast<std::uint32_t>(std::lround(Clamp01(sum / 16) * 255));
      row[x] = (a << 24) | (a << 16) | (a << 8) | a;
    }
  }
  return bmp;
}

using Key = std::tuple<int, double, double>;
// The key's first number is the shape kind, which keeps equal parameters of different shapes
// apart. Map references survive later insertions, so a caller may hold its slot while rendering.
std::map<Key, Sprite>& Cache() {
  static std::map<Key, Sprite> cache;
  return cache;
}

}  // namespace

Sprite Shapes::RoundedRect(float radius) {
  radius = std::max(1.0f, std::round(radius));
  auto& slot = Cache()[{0, radius, 0}];
  if (slot.Valid()) return slot;
  // Two corners plus a 2-pixel middle: radius 8 gives 18 pixels.
  const int size = static_cast<int>(radius) * 2 + 2;
  auto bmp = Render(size, size, [radius](float x, float y, float hx, float hy) {
    return RoundedBoxDistance(x, y, hx, hy, radius) <= 0 ? 1.0f : 0.0f;
  });
  slot = Sprite::FromBitmap(bmp, {radius, radius, radius, radius});
  return slot;
}

Sprite Shapes::RoundedOutline(float radius, float thickness) {
  radius = std::max(1.0f, std::round(radius));
  // The radius is at least 1 here, so the clamp's bounds stay in order.
  thickness = std::clamp(thickness, 0.5f, radius);
  auto& slot = Cache()[{1, radius, thickness}];
  if (slot.Valid()) return slot;
  const int size = static_cast<int>(radius) * 2 + 2;
  auto bmp = Render(size, size, [radius, thickness](float x, float y, float hx, float hy) {
    const float d = RoundedBoxDistance(x, y, hx, hy, radius);
    return (d <= 0 && d >= -thickness) ? 1.0f : 0.0f;
  });
  slot = Sprite::FromBitmap(bmp, {radius, radius, radius, radius});
  return slot;
}

Sprite Shapes::Shadow(float radius, float blur) {
  radius = std::max(1.0f, std::round(radius));
  blur = std::max(1.0f, std::round(blur));
  auto& slot = Cache()[{2, radius, blur}];
  if (slot.Valid()) return slot;
  const float edge = radius + blur;
  const int size = static_cast<int>(edge) * 2 + 2;
  auto bmp = Render(size, size, [radius, blur](float x, float y, float hx, float hy) {
    // The shadowed box is inset by `blur`; alpha falls off smoothly outside it.
    const float d = RoundedBoxDistance(x, y, hx - blur, hy - blur, radius);
    // The ramp is centred on the box edge: with blur 4, d = -4 gives 1, d = 0 gives 0.5 and d = 4
    // gives 0, which the inset places at the bitmap's border.
    const float t = Clamp01(0.5f - d / (2 * blur));
    return t * t * (3 - 2 * t);
  });
  slot = Sprite::FromBitmap(bmp, {edge, edge, edge, edge});
  return slot;
}

Sprite Shapes::Disc(float diameter) { return RoundedRect(std::max(2.0f, diameter) / 2); }

Sprite Shapes::White() {
  auto& slot = Cache()[{3, 0, 0}];
  if (slot.Valid()) return slot;
  auto bmp = std::make_shared<Bitmap>(2, 2);
  bmp->Fill(0xFFFFFFFFu);
  slot = Sprite::FromBitmap(bmp);
  return slot;
}

Sprite Shapes::VerticalGradient(const Color& top, const Color& bottom) {
  // The two colours as exact words: a double holds any 32-bit value.
  auto& slot = Cache()[{4, static_cast<double>(PremultipliedArgb(top)), static_cast<double>(PremultipliedArgb(bottom))}];
  if (slot.Valid()) return slot;
  auto bmp = std::make_shared<Bitmap>(2, 256);
  for (int y = 0; y < 256; ++y) {
    // Dividing by 255 makes row 0 exactly the top colour and row 255 the bottom one; colours are
    // mixed before being premultiplied.
    const std::uint32_t c = PremultipliedArgb(Lerp(top, bottom, static_cast<float>(y) / 255.0f));
    bmp->Row(y)[0] = bmp->Row(y)[1] = c;
  }
  slot = Sprite::FromBitmap(bmp);
  return slot;
}

}  // namespace engine
