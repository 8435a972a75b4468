// painter.h — immediate-mode drawing into the frame: rectangles, sprites
// (plain and 9-sliced), textured polygons and glyphs, through the current
// transform and clip rectangle, plus layers for shape masks.
//
// The node tree sets the transform of each node before it draws
// (`SetTransform(world-to-physical * node-to-world)`); drawing calls then take
// rectangles in the node's local canvas units. Rotated or sheared transforms
// are drawn as polygons; axis-aligned ones (the common case, card flips
// included) take the faster rectangle path with antialiased edges.
//
// Clip rectangles are kept in physical pixels; a rotated clip rectangle
// clips to its bounding box. Layers (`BeginMaskedGroup`) redirect drawing into
// a transparent bitmap the size of the frame, composited back through the
// alpha of a mask shape; they are pooled, so steady frames allocate nothing.
//
// Redraw passes. The frame loop draws only what changed (node.h "Redraw"):
// a measure pass runs the nodes' drawing with nothing rasterised, every
// primitive only adding its physical bounds (clipped) to the recorder set
// by the node tree; a draw pass then draws the damaged rectangles alone.
// `Begin` starts the plain pass: everything is drawn, nothing recorded.
#pragma once
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/affine.h"
#include "engine/render/bitmap.h"
#include "engine/render/damage_region.h"
#include "engine/render/raster.h"
#include "engine/render/sprite.h"

namespace engine {

class Painter {
 public:
  enum class Pass : std::uint8_t {
    Plain,           // draw everything (tests, screenshots of a tree)
    Draw,            // draw the nodes that reach into the clip (a damaged part)
    Measure,         // draw nothing; record where each changed node draws
    DrawAndMeasure,  // draw everything and record everything (a whole new frame)
  };
  // The node tree's bookkeeping during a pass (node.cpp keeps it up).
  struct RedrawState {
    Pass pass = Pass::Plain;
    IntRect* recorder = nullptr;     // where primitives add their bounds
    DamageRegion* damage = nullptr;  // where changed nodes add old and new bounds
    int remeasure = 0;               // inside a subtree that is measured anew
    int foreign = 0;                 // inside a tree drawn by a view (no bookkeeping)
  };

  explicit Painter(Bitmap* frame);

  // Starts a frame on `frame` (which may have changed size): resets the
  // transform, clip and layers.
  void Begin(Bitmap* frame);
  Bitmap& Target() { return *target_; }

  void SetTransform(const Affine2& localToPhysical) { transform_ = localToPhysical; }
  const Affine2& Transform() const { return transform_; }

  // The bounding box, in physical pixels, of a local rectangle.
  IntRect PhysicalBounds(const Rect& local) const;
  // Narrows the clip to the local rectangle's bounding box until `PopClip`.
  void PushClip(const Rect& local);
  void PushClipPhysical(const IntRect& physical);
  void PopClip();
  const IntRect& Clip() const { return clip_; }
  // False when nothing of the local rectangle can be seen (culling).
  bool IsVisible(const Rect& local) const { return !PhysicalBounds(local).Intersect(clip_).Empty(); }

  void FillRect(const Rect& local, const Color& color);
  // Draws `texels` of `texture` onto the local rectangle. `snap` rounds an
  // unscaled, axis-aligned picture to whole pixels (crisp glyphs).
  void DrawTexture(const Bitmap& texture, const Rect& texels, const Rect& local, const Color& color,
                   bool snap = false);
  // A convex polygon in local units, textured through `localToTexel` inside
  // `texelBounds` (or a solid colour without a texture).
  void DrawPolygon(const Bitmap* texture, const Vec2* local, int count, const Affine2& localToTexel,
                   const IntRect& texelBounds, const Color& color);
  void DrawSprite(const Sprite& sprite, const Rect& local, const Color& color);
  // 9-slice: corners keep their size (times `borderScale`), edges stretch
  // along, the centre both ways. Borders larger than the rectangle shrink
  // proportionally. Inner seams fall on whole pixels, so no seam shows.
  // Without `fillCenter` the middle piece is left out (a frame, or a shadow
  // whose middle lies under its panel anyway).
  void DrawSliced(const Sprite& sprite, const Rect& local, const Color& color, float borderScale = 1,
                  bool fillCenter = true);

  // Shape masks: draw the content after `BeginMaskedGroup(region)`, then the
  // mask's shape after `BeginMaskShape()`, then `EndMaskedGroup(alpha)`
  // composites the content, scaled by the shape's alpha, onto what was the
  // target before. Groups nest.
  void BeginMaskedGroup(const IntRect& region);
  void BeginMaskShape();
  void EndMaskedGroup(float alpha);

  // The current pass (Plain after `Begin`) and the node tree's state in it.
  RedrawState& Redraw() { return redraw_; }
  const RedrawState& Redraw() const { return redraw_; }
  void SetPass(Pass pass, DamageRegion* damage = nullptr) {
    redraw_ = RedrawState{};
    redraw_.pass = pass;
    redraw_.damage = damage;
  }
  bool Rasterizes() const { return redraw_.pass != Pass::Measure; }

 private:
  // Adds the pixels a primitive may touch to the recorder; false when the
  // pass rasterises nothing.
  bool Record(float x0, float y0, float x1, float y1);
  Bitmap* AcquireLayer(const IntRect& region);
  void BlitPhysical(const Bitmap& texture, const Rect& texels, const Rect& physical, const Color& color);

  Bitmap* frame_ = nullptr;
  Bitmap* target_ = nullptr;
  Affine2 transform_;
  IntRect clip_;
  std::vector<IntRect> clipStack_;

  struct Group {
    IntRect region;
    Bitmap* previous;
    Bitmap* content;
    Bitmap* mask = nullptr;
    IntRect previousClip;
  };
  std::vector<Group> groups_;
  std::vector<std::unique_ptr<Bitmap>> layerPool_;
  std::size_t layersInUse_ = 0;
  RedrawState redraw_;
};

}  // namespace engine
