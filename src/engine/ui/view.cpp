#include "engine/ui/view.h"

#include "engine/render/painter.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {
std::vector<View*>& Live() {
  static auto* all = new std::vector<View*>();
  return *all;
}
}  // namespace

View::View(std::string name) : Node(std::move(name)) {
  SetClipChildren(true);
  Live().push_back(this);
}

View::~View() {
  auto& all = Live();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void View::MarkChangedSources() {
  // Only views that are drawn look at their source (as drawing does: a
  // hidden view may outlive its source).
  const auto& all = Live();
  bool any = false;
  for (View* v : all)
    if (v->source_ && v->ActiveInHierarchy() && v->source_->redraw_ != 0) {
      v->MarkDirty();
      any = true;
    }
  if (!any) return;
  // Only now: several views may show one source.
  for (View* v : all)
    if (v->source_ && v->ActiveInHierarchy()) v->source_->ClearRedrawMarks();
}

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
  // The source keeps no bounds of its own: all it draws counts as the view's.
  ++painter.Redraw().foreign;
  source_->Render(painter, s);
  --painter.Redraw().foreign;
  if (ClipChildren()) painter.PopClip();
}

}  // namespace engine
