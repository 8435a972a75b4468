/*
 * Rasterises shapes by testing sample points against formulas or polygons in a unit square, so one
 * description serves every size. Paint turns the share of samples that hit into an alpha and
 * blends it onto a bitmap. Get and Token call it on a fresh bitmap, but only when their static
 * cache has no valid sprite for the same parameters.
 */
#include "ui/widgets/shape_pictures.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/bitmap.h"

namespace spl {

using namespace engine;

namespace {

constexpr float PI = 3.14159265f;

using Polygon = std::vector<Vec2>;  // unit square, y down, (0,0) top-left

// Even-odd rule: works for the star as well as for convex shapes.
bool Inside(const Polygon& poly, Vec2 p) {
  bool in = false;
  // j trails i by one vertex and starts at the last, so the edge that closes the polygon is tested
  // too.
  for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const Vec2 a = poly[i], b = poly[j];
    // Flips for each edge that a ray from p towards larger x crosses. The first test passes only
    // when the ends lie on different sides of p.y, so horizontal edges drop out before the
    // division by b.y - a.y.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

bool InsideShape(Shape shape, Vec2 p) {
  switch (shape) {
    case Shape::Disc: {
      const Vec2 d = p - Vec2{0.5f, 0.5f};
      return d.x * d.x + d.y * d.y <= 0.46f * 0.46f;
    }
    case Shape::Square: {
      const float m = 0.1f, r = 0.1f;
      const float x = std::fabs(p.x - 0.5f), y = std::fabs(p.y - 0.5f);
      const float h = 0.5f - m;
      if (x > h || y > h) return false;
      // Only the part of the offset beyond the corner's centre counts. With h = 0.4 and r = 0.1,
      // the offset (0.38, 0.38) leaves (0.08, 0.08), and 0.0128 > 0.01 is outside; (0.38, 0.2)
      // leaves (0.08, 0) and is inside.
      const float cx = std::max(0.0f, x - (h - r)), cy = std::max(0.0f, y - (h - r));
      return cx * cx + cy * cy <= r * r;
    }
    case Shape::Triangle: return Inside({{0.5f, 0.06f}, {0.96f, 0.88f}, {0.04f, 0.88f}}, p);
    case Shape::Diamond: return Inside({{0.5f, 0.03f}, {0.95f, 0.5f}, {0.5f, 0.97f}, {0.05f, 0.5f}}, p);
    case Shape::Star: {
      Polygon star;
      for (int i = 0; i < 10; ++i) {
        // Starts a quarter turn back, which is the top because y points down, and goes on in steps
        // of 36 degrees, tips and notches in turn.
        const float angle = -PI / 2 + static_cast<float>(i) * PI / 5;
        const float radius = i % 2 == 0 ? 0.48f : 0.2f;
        star.push_back({0.5f + radius * std::cos(angle), 0.53f + radius * std::sin(angle)});
      }
      return Inside(star, p);
    }
    case Shape::ArrowUp: return Inside({{0.5f, 0.25f}, {0.92f, 0.72f}, {0.08f, 0.72f}}, p);
    case Shape::ArrowDown: return Inside({{0.08f, 0.28f}, {0.92f, 0.28f}, {0.5f, 0.75f}}, p);
  }
  return false;
}

}  // namespace

void ShapePictures::Paint(Bitmap& bitmap, Shape shape, const Color& color, int x0, int y0, int size, float inset) {
  constexpr int SAMPLES = 4;
  const float scale = 1 - 2 * inset;
  // Both values are divisors below; an inset of 0.5 or more leaves nothing to draw.
  if (size <= 0 || scale <= 0) return;
  // Both loops are clipped to the bitmap, so the square may hang over any edge.
  for (int y = std::max(0, y0); y < std::min(bitmap.Height(), y0 + size); ++y) {
    std::uint32_t* row = bitmap.Row(y);
    for (int x = std::max(0, x0); x < std::min(bitmap.Width(), x0 + size); ++x) {
      int hits = 0;
      for (int sy = 0; sy < SAMPLES; ++sy)
        for (int sx = 0; sx < SAMPLES; ++sx) {
          const Vec2 p{(static_cast<float>(x - x0) + (static_cast<float>(sx) + 0.5f) / SAMPLES) / static_cast<float>(size),
                       (static_cast<float>(y - y0) + (static_cast<float>(sy) + 0.5f) / SAMPLES) / static_cast<float>(size)};
          // Shrunk about the centre: sample the unshrunk shape further out.
          if (InsideShape(shape, (p - Vec2{0.5f, 0.5f}) * (1 / scale) + Vec2{0.5f, 0.5f})) ++hits;
        }
      if (hits == 0) continue;
      const float coverage = color.a * static_cast<float>(hits) / (SAMPLES * SAMPLES);
      const Color under = FromPremultipliedArgb(row[x]);
      // Straight "over" blending of the shape onto what is there.
      const float a = coverage + under.a * (1 - coverage);
      // Colours are weighted by their alpha and divided by the result's alpha to get straight
      // colour again. White at coverage 0.5 on a clear texel gives a = 0.5 and stays white, not
      // grey; the test for zero avoids 0 / 0.
      const Color mixed = a <= 0 ? Color{0, 0, 0, 0}
                                 : Color{(color.r * coverage + under.r * under.a * (1 - coverage)) / a,
                                         (color.g * coverage + under.g * under.a * (1 - coverage)) / a,
                                         (color.b * coverage + under.b * under.a * (1 - coverage)) / a, a};
      row[x] = PremultipliedArgb(mixed);
    }
  }
}

Sprite ShapePictures::Get(Shape shape, int size) {
  static std::map<std::pair<int, int>, Sprite> cache;
  // A reference into the map, so the assignment below fills the cache entry itself; a new key
  // starts with an empty sprite.
  Sprite& slot = cache[{static_cast<int>(shape), size}];
  if (slot.Valid()) return slot;
  auto bitmap = std::make_shared<Bitmap>(size, size);
  Paint(*bitmap, shape, Color{1, 1, 1, 1}, 0, 0, size);
  slot = Sprite::FromBitmap(bitmap);
  return slot;
}

Sprite ShapePictures::Token(Shape shape, const Color& fill, const Color& outline, int size, float rim) {
  using Key = std::tuple<int, std::uint32_t, std::uint32_t, int, float>;
  static std::map<Key, Sprite> cache;
  Sprite& slot = cache[Key{static_cast<int>(shape), PremultipliedArgb(fill), PremultipliedArgb(outline), size, rim}];
  if (slot.Valid()) return slot;
  auto bitmap = std::make_shared<Bitmap>(size, size);
  Paint(*bitmap, shape, outline, 0, 0, size);
  // Painted second and smaller, so the outline stays visible around it. For a square of size 100
  // and rim 0.06 the edges lie 40 and 35.2 texels from the centre.
  Paint(*bitmap, shape, fill, 0, 0, size, rim);
  slot = Sprite::FromBitmap(bitmap);
  return slot;
}

}  // namespace spl
