#include "ui/widgets/shape_pictures.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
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
  for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const Vec2 a = poly[i], b = poly[j];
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
      const float cx = std::max(0.0f, x - (h - r)), cy = std::max(0.0f, y - (h - r));
      return cx * cx + cy * cy <= r * r;
    }
    case Shape::Triangle: return Inside({{0.5f, 0.06f}, {0.96f, 0.88f}, {0.04f, 0.88f}}, p);
    case Shape::Diamond: return Inside({{0.5f, 0.03f}, {0.95f, 0.5f}, {0.5f, 0.97f}, {0.05f, 0.5f}}, p);
    case Shape::Star: {
      Polygon star;
      for (int i = 0; i < 10; ++i) {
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

Sprite ShapePictures::Get(Shape shape, int size) {
  static std::map<std::pair<int, int>, Sprite> cache;
  Sprite& slot = cache[{static_cast<int>(shape), size}];
  if (slot.Valid()) return slot;
  auto bitmap = std::make_shared<Bitmap>(size, size);
  constexpr int SAMPLES = 4;
  for (int y = 0; y < size; ++y) {
    std::uint32_t* row = bitmap->Row(y);
    for (int x = 0; x < size; ++x) {
      int hits = 0;
      for (int sy = 0; sy < SAMPLES; ++sy)
        for (int sx = 0; sx < SAMPLES; ++sx) {
          const Vec2 p{(static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / SAMPLES) / static_cast<float>(size),
                       (static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / SAMPLES) / static_cast<float>(size)};
          if (InsideShape(shape, p)) ++hits;
        }
      row[x] = PremultipliedArgb(Color{1, 1, 1, static_cast<float>(hits) / (SAMPLES * SAMPLES)});
    }
  }
  slot = Sprite::FromBitmap(bitmap);
  return slot;
}

}  // namespace spl
