/*
 * Draws an image in up to two steps: the shadow first, then the sprite or plain colour on top, in
 * the way the image type asks for. Straight fills cut the rectangle and the texel region by the
 * same share, so the picture is revealed rather than squeezed. Radial fills become a fan of
 * triangles around the centre. Local y points up while texel rows run down, which is why the
 * vertical cases and the texel map flip y.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

#include "engine/render/painter.h"
#include "engine/render/shapes.h"

namespace engine {

void Image::SetNativeSize() {
  if (!sprite_.Valid()) return;
  SetSize(sprite_.NativeSize());
}

// A sliced image stretches to whatever size it gets, so it asks for none; the others report the
// sprite's width for axis 0 and its height otherwise.
LayoutSizes Image::MeasureLayout(int axis) const {
  if (!sprite_.Valid() || type_ == ImageType::Sliced) return {};
  const Vec2 n = sprite_.NativeSize();
  return {0, axis == 0 ? n.x : n.y, 0};
}

// Shrinks the side that is too long and centres the result. A 200 x 100 sprite (aspect 2) in a 300
// x 300 rectangle gets height 300 / 2 = 150 and moves up by 75. An empty rectangle is returned as
// it is, which also avoids dividing by its height.
Rect Image::FittedRect(const Rect& r) const {
  if (!preserveAspect_ || !sprite_.Valid() || r.width <= 0 || r.height <= 0) return r;
  const float spriteAspect = sprite_.rect.width / sprite_.rect.height;
  if (r.width / r.height > spriteAspect) {
    const float w = r.height * spriteAspect;
    return {r.x + (r.width - w) / 2, r.y, w, r.height};
  }
  const float h = r.width / spriteAspect;
  return {r.x, r.y + (r.height - h) / 2, r.width, h};
}

void Image::Draw(Painter& painter, const RenderState& state) {
  const Color c = DrawColor(state);
  if (c.a <= 0) return;
  if (shadow_.color.a > 0) {
    const float b = shadow_.blur;
    // The blur widens the rectangle on every side, then the offset moves it. With blur 18 and
    // offset (0, -8), a 100 x 50 image at the origin gets a 136 x 86 shadow at (-18, -26).
    const Rect r{state.rect.x - b + shadow_.offset.x, state.rect.y - b + shadow_.offset.y, state.rect.width + 2 * b,
                 state.rect.height + 2 * b};
    Color sc = shadow_.color;
    // Uses the image's own alpha and the panel's, but not the state tint's.
    sc.a *= state.alpha * GetColor().a;
    // The middle of the shadow lies under the image: only its rim is drawn,
    // unless the image is see-through (its own alpha or a panel's fade).
    const bool under = c.a >= 0.99f && (sprite_.Valid() || type_ != ImageType::Simple) &&
                       std::fabs(shadow_.offset.x) < shadow_.radius && std::fabs(shadow_.offset.y) < shadow_.radius;
    // The shadow has its own visibility test because it can reach into view while the image itself
    // is outside.
    if (painter.IsVisible(r)) painter.DrawSliced(Shapes::Shadow(shadow_.radius, b), r, sc, 1, !under);
  }
  if (!painter.IsVisible(state.rect)) return;
  switch (type_) {
    case ImageType::Simple: painter.DrawSprite(sprite_, FittedRect(state.rect), c); break;
    case ImageType::Sliced: painter.DrawSliced(sprite_, state.rect, c, borderScale_); break;
    case ImageType::Filled: DrawFilled(painter, FittedRect(state.rect), c); break;
  }
}

void Image::DrawFilled(Painter& painter, const Rect& r, const Color& c) const {
  if (fillAmount_ <= 0) return;
  // Texel region and the map from local units to texels, as DrawTexture has it.
  Rect tex = sprite_.Valid() ? sprite_.rect : Rect{0, 0, 1, 1};
  if (fillMethod_ != FillMethod::Radial360) {
    Rect part = r;
    Rect texPart = tex;
    const float f = fillAmount_;
    // Right and Top share the value 1, so one test serves both straight methods.
    const bool fromEnd = static_cast<int>(fillOrigin_) == 1;
    if (fillMethod_ == FillMethod::Horizontal) {
      part.width = r.width * f;
      texPart.width = tex.width * f;
      if (fromEnd) {
        part.x = r.x + r.width - part.width;
        texPart.x = tex.x + tex.width - texPart.width;
      }
    } else {
      part.height = r.height * f;
      texPart.height = tex.height * f;
      if (fromEnd) {
        part.y = r.y + r.height - part.height;  // from the top: texels start at the top
      } else {
        // Texel rows count from the top, so the lower part starts further down: a quarter of 64
        // rows is 16, starting at row 48.
        texPart.y = tex.y + tex.height - texPart.height;  // from the bottom: the lower texels
      }
    }
    if (sprite_.Valid())
      painter.DrawTexture(*sprite_.texture, texPart, part, c);
    else
      painter.FillRect(part, c);
    return;
  }
  // A full circle needs no fan and is drawn as one sprite, so the sweep below stays under a full
  // turn.
  if (fillAmount_ >= 1) {
    painter.DrawSprite(sprite_, r, c);
    return;
  }
  // Pie slice: a fan of triangles from the centre over the boundary points
  // between the start angle and the end angle, corners included.
  const Vec2 centre = r.Center();
  const float hw = r.width / 2, hh = r.height / 2;
  if (hw <= 0 || hh <= 0) return;
  constexpr float PI = 3.14159265358979f;
  const float start = (static_cast<int>(fillOrigin_) == 0)   ? -PI / 2
                      : (static_cast<int>(fillOrigin_) == 1) ? 0.0f
                      : (static_cast<int>(fillOrigin_) == 2) ? PI / 2
                                                             : PI;
  // Angles grow anticlockwise because y points up, so a clockwise fill runs in the negative
  // direction.
  const float dir = fillClockwise_ ? -1.0f : 1.0f;
  const float sweep = fillAmount_ * 2 * PI;
  // Finds where a ray from the centre leaves the rectangle: the nearer of the vertical and
  // horizontal sides. The huge value stands for a side the ray runs parallel to. With half sizes
  // 50 and 25, angle 0 gives 50 and 1e30, so the point is the middle of the right side.
  auto boundary = [&](float a) {
    const float cs = std::cos(a), sn = std::sin(a);
    const float tx = std::fabs(cs) > 1e-6f ? hw / std::fabs(cs) : 1e30f;
    const float ty = std::fabs(sn) > 1e-6f ? hh / std::fabs(sn) : 1e30f;
    const float t = std::min(tx, ty);
    return Vec2{centre.x + cs * t, centre.y + sn * t};
  };
  // Angles along the sweep: start, every corner passed, end.
  float angles[8];
  int n = 0;
  angles[n++] = 0;
  const float cornerAngles[4] = {std::atan2(hh, hw), std::atan2(hh, -hw), std::atan2(-hh, -hw), std::atan2(-hh, hw)};
  float offsets[4];
  for (int i = 0; i < 4; ++i) {
    // Turns each corner into its distance along the sweep, brought into 0 to 2 PI, so that sorting
    // gives the order in which the sweep passes them.
    float d = (cornerAngles[i] - start) * dir;
    while (d < 0) d += 2 * PI;
    while (d >= 2 * PI) d -= 2 * PI;
    offsets[i] = d;
  }
  std::sort(offsets, offsets + 4);
  for (float d : offsets)
    if (d > 1e-5f && d < sweep) angles[n++] = d;
  angles[n++] = sweep;

  const float su = tex.width / r.width, sv = tex.height / r.height;
  // Maps the rectangle's left edge to `tex.x` and its top edge to `tex.y`, with y running
  // downwards from there.
  const Affine2 toTexel{su, 0, 0, -sv, tex.x - r.x * su, tex.y + (r.y + r.height) * sv};
  const IntRect bounds{static_cast<int>(tex.x), static_cast<int>(tex.y), static_cast<int>(std::ceil(tex.width)),
                       static_cast<int>(std::ceil(tex.height))};
  const Bitmap* texture = sprite_.Valid() ? sprite_.texture.get() : nullptr;
  for (int i = 0; i + 1 < n; ++i) {
    const Vec2 tri[3] = {centre, boundary(start + dir * angles[i]), boundary(start + dir * angles[i + 1])};
    painter.DrawPolygon(texture, tri, 3, toTexel, bounds, c);
  }
}

}  // namespace engine
