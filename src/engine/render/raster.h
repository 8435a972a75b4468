// raster.h — the software rasterizer: solid and textured rectangles and
// convex polygons blended into a bitmap.
//
// Why our own: SDL's software renderer spends about 10 ns on every tinted,
// blended pixel (and more on small fills), several full frames' worth of time
// for one portrait screen. These loops work on premultiplied pixels, blend
// four at a time with SSE2 where the CPU has it, and sample scaled textures
// bilinearly.
//
// Conventions: coordinates are physical pixels, x to the right, y down, the
// rectangle's (x, y) is its top-left corner. Axis-aligned rectangles get
// fractional coverage on their edges (smooth movement at sub-pixel
// positions); polygons (rotated quads, radial fills) cover the pixels whose
// centres lie inside. Nothing outside `clip` or the bitmap is touched, and
// what a pixel gets never depends on the clip: drawing a part of the frame
// again gives exactly the pixels of drawing all of it (the frame loop
// redraws only what changed).
#pragma once
#include <cstdint>

#include "engine/core/math.h"
#include "engine/render/affine.h"
#include "engine/render/bitmap.h"

namespace engine {

struct IntRect {
  int x = 0, y = 0, w = 0, h = 0;
  constexpr bool Empty() const { return w <= 0 || h <= 0; }
  constexpr IntRect Intersect(const IntRect& o) const {
    const int x0 = x > o.x ? x : o.x, y0 = y > o.y ? y : o.y;
    const int x1 = (x + w) < (o.x + o.w) ? (x + w) : (o.x + o.w);
    const int y1 = (y + h) < (o.y + o.h) ? (y + h) : (o.y + o.h);
    return {x0, y0, x1 > x0 ? x1 - x0 : 0, y1 > y0 ? y1 - y0 : 0};
  }
  constexpr bool Intersects(const IntRect& o) const { return !Intersect(o).Empty(); }
  // The smallest rectangle holding both (an empty one adds nothing).
  constexpr IntRect Union(const IntRect& o) const {
    if (o.Empty()) return *this;
    if (Empty()) return o;
    const int x0 = x < o.x ? x : o.x, y0 = y < o.y ? y : o.y;
    const int x1 = (x + w) > (o.x + o.w) ? (x + w) : (o.x + o.w);
    const int y1 = (y + h) > (o.y + o.h) ? (y + h) : (o.y + o.h);
    return {x0, y0, x1 - x0, y1 - y0};
  }
  constexpr long long Area() const { return Empty() ? 0 : static_cast<long long>(w) * h; }
  constexpr bool operator==(const IntRect&) const = default;
};

// A colour multiplier in premultiplied fixed point: each channel times 256
// (so 256 keeps a channel, 0 removes it); r, g, b never exceed a.
struct Tint {
  std::uint16_t r = 256, g = 256, b = 256, a = 256;
  static Tint From(const Color& c);
  Tint Scaled(float coverage) const;
  bool IsWhite() const { return r == 256 && g == 256 && b == 256 && a == 256; }
  bool IsInvisible() const { return a == 0; }
};

namespace raster {

// Blends `tint` (as a solid colour) over the rectangle.
void FillRect(Bitmap& dst, const IntRect& clip, const Rect& rect, Tint tint);

// Draws the texel region `srcRect` of `src` stretched onto `dstRect`,
// optionally mirrored, multiplied by `tint`. Samples never leave the texel
// bounds of `srcRect` (neighbours in an atlas do not bleed in). Drawn 1:1 the
// texels are copied; otherwise they are sampled bilinearly.
void Blit(Bitmap& dst, const IntRect& clip, const Bitmap& src, const Rect& srcRect, const Rect& dstRect,
          bool flipX, bool flipY, Tint tint);

// Fills a convex polygon (`count` >= 3 points, either winding). With `src`,
// each pixel centre is mapped through `physicalToTexel` and sampled
// bilinearly inside `texelBounds`; without, the polygon is `tint` as a solid
// colour.
void FillConvex(Bitmap& dst, const IntRect& clip, const Vec2* points, int count, const Bitmap* src,
                const Affine2& physicalToTexel, const IntRect& texelBounds, Tint tint);

// Blends `layer` over `dst` inside `region`, each pixel scaled by the alpha
// of `mask` at the same position (no mask: by 1) and by `alpha`.
void CompositeMasked(Bitmap& dst, const IntRect& region, const Bitmap& layer, const Bitmap* mask, float alpha);

}  // namespace raster
}  // namespace engine
