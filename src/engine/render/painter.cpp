/*
 * Turns drawing calls in local units into pixel work for the raster functions, through the current
 * transform and clip. Shapes reduce to a few primitives: sprites become textures or fills, a
 * 9-slice becomes up to nine textures, and a rotated rectangle becomes a polygon. A primitive
 * passes its physical bounds to Record before it rasterises, which is how a measuring pass learns
 * the touched area without drawing. Clips and masked groups are stacks that must be unwound in
 * reverse order, and Begin resets both.
 */
#include "engine/render/painter.h"

#include <algorithm>
#include <cmath>

namespace engine {

Painter::Painter(Bitmap* frame) {
  clipStack_.reserve(32);
  groups_.reserve(8);
  Begin(frame);
}

void Painter::Begin(Bitmap* frame) {
  frame_ = target_ = frame;
  transform_ = Affine2::Identity();
  // A null frame yields an empty clip. layerPool_ is not cleared, so its bitmaps serve the next
  // frame.
  clip_ = {0, 0, frame ? frame->Width() : 0, frame ? frame->Height() : 0};
  clipStack_.clear();
  groups_.clear();
  layersInUse_ = 0;
  redraw_ = RedrawState{};
}

bool Painter::Record(float x0, float y0, float x1, float y1) {
  if (redraw_.recorder) {
    // Rounds outwards so that partly covered pixels count: 1.2 to 3.7 becomes start 1, width 3.
    const int ix0 = static_cast<int>(std::floor(x0)), iy0 = static_cast<int>(std::floor(y0));
    const IntRect b{ix0, iy0, static_cast<int>(std::ceil(x1)) - ix0, static_cast<int>(std::ceil(y1)) - iy0};
    *redraw_.recorder = redraw_.recorder->Union(b.Intersect(clip_));
  }
  return redraw_.pass != Pass::Measure;
}

IntRect Painter::PhysicalBounds(const Rect& r) const {
  const Vec2 p[4] = {transform_.Apply({r.x, r.y}), transform_.Apply({r.x + r.width, r.y}),
                     transform_.Apply({r.x + r.width, r.y + r.height}), transform_.Apply({r.x, r.y + r.height})};
  float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (const Vec2& q : p) {
    x0 = std::min(x0, q.x);
    x1 = std::max(x1, q.x);
    y0 = std::min(y0, q.y);
    y1 = std::max(y1, q.y);
  }
  const int ix0 = static_cast<int>(std::floor(x0)), iy0 = static_cast<int>(std::floor(y0));
  return {ix0, iy0, static_cast<int>(std::ceil(x1)) - ix0, static_cast<int>(std::ceil(y1)) - iy0};
}

void Painter::PushClip(const Rect& local) { PushClipPhysical(PhysicalBounds(local)); }

void Painter::PushClipPhysical(const IntRect& physical) {
  clipStack_.push_back(clip_);
  // An intersection can only shrink, so a nested clip never reaches outside its parent; the saved
  // copy is what PopClip restores.
  clip_ = clip_.Intersect(physical);
}

void Painter::PopClip() {
  if (clipStack_.empty()) return;
  clip_ = clipStack_.back();
  clipStack_.pop_back();
}

void Painter::FillRect(const Rect& r, const Color& color) {
  if (color.a <= 0 || r.width <= 0 || r.height <= 0) return;
  const Tint tint = Tint::From(color);
  if (transform_.IsAxisAligned()) {
    const Vec2 p0 = transform_.Apply({r.x, r.y}), p1 = transform_.Apply({r.x + r.width, r.y + r.height});
    // A mirrored axis swaps the two corners, and local y runs against the pixel rows, so min and
    // fabs are needed to get a positive size.
    const Rect phys{std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::fabs(p1.x - p0.x), std::fabs(p1.y - p0.y)};
    if (Record(phys.x, phys.y, phys.x + phys.width, phys.y + phys.height)) raster::FillRect(*target_, clip_, phys, tint);
    return;
  }
  const Vec2 pts[4] = {{r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
  DrawPolygon(nullptr, pts, 4, Affine2::Identity(), {}, color);
}

void Painter::BlitPhysical(const Bitmap& texture, const Rect& texels, const Rect& physical, const Color& color) {
  if (!Record(physical.x, physical.y, physical.x + physical.width, physical.y + physical.height)) return;
  // Local y grows upwards and pixel rows downwards, so d is negative for an upright picture; a
  // positive d means it must be flipped. A negative a mirrors it left to right.
  raster::Blit(*target_, clip_, texture, texels, physical, transform_.a < 0, transform_.d > 0, Tint::From(color));
}

void Painter::DrawTexture(const Bitmap& texture, const Rect& texels, const Rect& r, const Color& color, bool snap) {
  if (color.a <= 0 || r.width <= 0 || r.height <= 0 || texels.width <= 0 || texels.height <= 0) return;
  if (transform_.IsAxisAligned()) {
    const Vec2 p0 = transform_.Apply({r.x, r.y}), p1 = transform_.Apply({r.x + r.width, r.y + r.height});
    Rect phys{std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::fabs(p1.x - p0.x), std::fabs(p1.y - p0.y)};
    // Applies only when the scale is 1:1 within 0.01 pixel: such a picture at x = 10.4 moves to
    // 10, while a scaled one keeps its fractional position.
    if (snap && std::fabs(phys.width - texels.width) < 0.01f && std::fabs(phys.height - texels.height) < 0.01f) {
      phys.x = std::round(phys.x);
      phys.y = std::round(phys.y);
    }
    BlitPhysical(texture, texels, phys, color);
    return;
  }
  // local -> texel: u grows with x, v grows downwards (local y falls).
  const float su = texels.width / r.width, sv = texels.height / r.height;
  // Rectangle {0, 0, 100, 50} with texels {10, 20, 200, 100} gives u = 2x + 10 and v = 120 - 2y,
  // so the local top-left (0, 50) maps to (10, 20).
  const Affine2 toTexel{su, 0, 0, -sv, texels.x - r.x * su, texels.y + (r.y + r.height) * sv};
  const Vec2 pts[4] = {{r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
  // The 0.001 tolerance absorbs float error: a right edge at 20.0002 still ends at texel 20 and
  // does not let in the atlas neighbour.
  const IntRect bounds{static_cast<int>(std::floor(texels.x + 1e-3f)), static_cast<int>(std::floor(texels.y + 1e-3f)),
                       static_cast<int>(std::ceil(texels.x + texels.width - 1e-3f)) -
                           static_cast<int>(std::floor(texels.x + 1e-3f)),
                       static_cast<int>(std::ceil(texels.y + texels.height - 1e-3f)) -
                           static_cast<int>(std::floor(texels.y + 1e-3f))};
  DrawPolygon(&texture, pts, 4, toTexel, bounds, color);
}

void Painter::DrawPolygon(const Bitmap* texture, const Vec2* local, int count, const Affine2& localToTexel,
                          const IntRect& texelBounds, const Color& color) {
  // 16 is the size of phys below; larger polygons are dropped whole.
  if (count < 3 || count > 16 || color.a <= 0) return;
  Vec2 phys[16];
  for (int i = 0; i < count; ++i) phys[i] = transform_.Apply(local[i]);
  Affine2 inv;
  if (!transform_.Invert(&inv)) return;  // collapsed: nothing to see
  float x0 = phys[0].x, x1 = phys[0].x, y0 = phys[0].y, y1 = phys[0].y;
  for (int i = 1; i < count; ++i) {
    x0 = std::min(x0, phys[i].x);
    x1 = std::max(x1, phys[i].x);
    y0 = std::min(y0, phys[i].y);
    y1 = std::max(y1, phys[i].y);
  }
  if (!Record(x0, y0, x1, y1)) return;
  // The rasteriser walks physical pixels, so its matrix must first undo the transform and then map
  // local units to texels.
  raster::FillConvex(*target_, clip_, phys, count, texture, localToTexel * inv, texelBounds, Tint::From(color));
}

void Painter::DrawSprite(const Sprite& sprite, const Rect& local, const Color& color) {
  if (!sprite.Valid()) {
    FillRect(local, color);
    return;
  }
  DrawTexture(*sprite.texture, sprite.rect, local, color);
}

void Painter::DrawSliced(const Sprite& sprite, const Rect& r, const Color& color, float borderScale,
                         bool fillCenter) {
  if (!sprite.Valid() || sprite.border.IsZero()) {
    DrawSprite(sprite, r, color);
    return;
  }
  if (color.a <= 0 || r.width <= 0 || r.height <= 0) return;
  const Border& tb = sprite.border;
  // Texels to local units: a 20-texel border at 2 pixels per unit and scale 1 is 10 units wide.
  const float k = borderScale / sprite.pixelsPerUnit;
  float L = tb.left * k, R = tb.right * k, B = tb.bottom * k, T = tb.top * k;
  // Borders of 30 and 10 in a width of 20 shrink by 0.5 to 15 and 5. The texel edges keep the full
  // borders, so corners are squeezed, not cropped.
  if (L + R > r.width) {
    const float f = r.width / (L + R);
    L *= f;
    R *= f;
  }
  if (B + T > r.height) {
    const float f = r.height / (B + T);
    B *= f;
    T *= f;
  }
  // Column and row edges in local units (x left to right, y bottom to top)
  // and in texels (u left to right, v top to bottom).
  float xs[4] = {r.x, r.x + L, r.x + r.width - R, r.x + r.width};
  float ys[4] = {r.y, r.y + B, r.y + r.height - T, r.y + r.height};
  const Rect& t = sprite.rect;
  const float us[4] = {t.x, t.x + tb.left, t.x + t.width - tb.right, t.x + t.width};
  const float vs[4] = {t.y + t.height, t.y + t.height - tb.bottom, t.y + tb.top, t.y};  // bottom to top

  if (transform_.IsAxisAligned()) {
    // Map the edges to pixels and put the inner seams on whole pixels.
    if (transform_.a == 0 || transform_.d == 0) return;  // scaled to nothing
    float px[4], py[4];
    for (int i = 0; i < 4; ++i) {
      px[i] = transform_.a * xs[i] + transform_.tx;
      py[i] = transform_.d * ys[i] + transform_.ty;
    }
    // Rounding a seam must not push it past the outer edges, or a picture
    // smaller than a pixel grows a sliver outside its rectangle.
    const float left = std::min(px[0], px[3]), right = std::max(px[0], px[3]);
    const float bottom = std::min(py[0], py[3]), top = std::max(py[0], py[3]);
    for (int i = 1; i <= 2; ++i) {
      // With outer edges at 10.2 and 10.6, a seam at 10.4 rounds to 10 and is clamped back to
      // 10.2.
      px[i] = std::clamp(std::round(px[i]), left, right);
      py[i] = std::clamp(std::round(py[i]), bottom, top);
    }
    for (int row = 0; row < 3; ++row) {
      for (int col = 0; col < 3; ++col) {
        if (!fillCenter && row == 1 && col == 1) continue;
        const Rect tex{us[col], vs[row + 1], us[col + 1] - us[col], vs[row] - vs[row + 1]};
        const Rect phys{std::min(px[col], px[col + 1]), std::min(py[row], py[row + 1]), std::fabs(px[col + 1] - px[col]),
                        std::fabs(py[row + 1] - py[row])};
        if (phys.width <= 0 || phys.height <= 0 || tex.width <= 0 || tex.height <= 0) continue;
        BlitPhysical(*sprite.texture, tex, phys, color);
      }
    }
    return;
  }
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      if (!fillCenter && row == 1 && col == 1) continue;
      const Rect tex{us[col], vs[row + 1], us[col + 1] - us[col], vs[row] - vs[row + 1]};
      const Rect loc{xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]};
      if (loc.width <= 0 || loc.height <= 0 || tex.width <= 0 || tex.height <= 0) continue;
      DrawTexture(*sprite.texture, tex, loc, color);
    }
  }
}

// Layers are handed out from the pool as a stack. A layer of the right size is cleared only inside
// region, so old pixels may remain elsewhere; the clip on drawing and the region passed to
// CompositeMasked keep them out of the result.
Bitmap* Painter::AcquireLayer(const IntRect& region) {
  if (layersInUse_ == layerPool_.size()) layerPool_.push_back(std::make_unique<Bitmap>());
  Bitmap* layer = layerPool_[layersInUse_++].get();
  if (layer->Width() != frame_->Width() || layer->Height() != frame_->Height())
    layer->Resize(frame_->Width(), frame_->Height());
  else
    layer->FillRect(region.x, region.y, region.w, region.h, 0);
  return layer;
}

void Painter::BeginMaskedGroup(const IntRect& region) {
  const IntRect r = region.Intersect(clip_);
  // Measuring, the group only narrows the clip: no layer is drawn into.
  Group g{r, target_, Rasterizes() ? AcquireLayer(r) : target_, nullptr, clip_};
  groups_.push_back(g);
  target_ = g.content;
  clip_ = r;
}

void Painter::BeginMaskShape() {
  if (groups_.empty()) return;
  Group& g = groups_.back();
  if (Rasterizes()) {
    g.mask = AcquireLayer(g.region);
    target_ = g.mask;
  }
  // The content may have left a narrower clip; the shape starts again from the whole region.
  clip_ = g.region;
}

void Painter::EndMaskedGroup(float alpha) {
  if (groups_.empty()) return;
  // A copy, because pop_back destroys the entry. The target and clip are restored before the early
  // return, since measuring narrowed the clip too.
  Group g = groups_.back();
  groups_.pop_back();
  target_ = g.previous;
  clip_ = g.previousClip;
  if (!Rasterizes()) return;
  raster::CompositeMasked(*target_, g.region, *g.content, g.mask, alpha);
  // Releases the content layer and, if BeginMaskShape ran, the mask layer. Groups must therefore
  // end in reverse order, and a group must end under the same kind of pass it began with.
  layersInUse_ -= g.mask ? 2 : 1;
}

}  // namespace engine
