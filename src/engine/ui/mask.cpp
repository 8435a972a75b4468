#include "engine/ui/mask.h"

#include "engine/render/painter.h"

namespace engine {

void Mask::Render(Painter& painter, const RenderState& state) {
  const Affine2 transform = state.worldToPhysical * state.world;
  painter.SetTransform(transform);
  const IntRect region = painter.PhysicalBounds(state.rect).Intersect(painter.Clip());
  if (region.Empty()) return;
  painter.BeginMaskedGroup(region);
  if (showMaskGraphic_) Draw(painter, state);
  RenderChildren(painter, state);
  painter.BeginMaskShape();
  painter.SetTransform(transform);
  // The shape: the sprite's alpha, at full strength (the group's alpha is
  // already in the children's pixels).
  const Color white{1, 1, 1, 1};
  if (Type() == ImageType::Sliced)
    painter.DrawSliced(GetSprite(), state.rect, white, BorderScale());
  else
    painter.DrawSprite(GetSprite(), state.rect, white);
  painter.EndMaskedGroup(1);
}

}  // namespace engine
