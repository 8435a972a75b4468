#include "engine/ui/view.h"

#include "engine/render/painter.h"

namespace engine {

void View::Draw(Painter& painter, const RenderState& state) {
  if (!source_ || source_ == this || source_->IsAncestorOf(this) || !source_->ActiveSelf()) return;
  const float alpha = state.alpha * source_->Alpha();
  if (alpha <= 0) return;
  if (ClipChildren()) {
    if (!painter.IsVisible(state.rect)) return;
    painter.PushClip(state.rect);
  }
  RenderState s;
  Affine2 toParent;
  source_->ComputeGeometry(Rect{}, &toParent, &s.rect);
  s.world = state.world * Affine2::Translation(offset_) * toParent;
  s.alpha = alpha;
  s.worldToPhysical = state.worldToPhysical;
  painter.SetTransform(s.worldToPhysical * s.world);
  source_->Render(painter, s);
  if (ClipChildren()) painter.PopClip();
}

}  // namespace engine
