/*
 * Sweeps the bar by setting its pivot and horizontal scale from the clock in a per-frame callback,
 * while Show and Hide fade the bar together with its optional track.
 */
#include "app/loading_bar.h"

#include <cmath>

#include "app/shared/ui_fades.h"
#include "engine/core/time.h"

namespace spl {

LoadingBar::LoadingBar(engine::Image& g, engine::Node* track)
    : graphic(g), track_(track), trackHome_(track ? track->AnchoredPosition() : engine::Vec2{}) {
  update_ = engine::FrameUpdates::Add(engine::UpdatePhase::Update, [this] { Update(); });
}

void LoadingBar::Update() {
  if (!graphic.ActiveInHierarchy()) return;  // hidden: nothing to sweep
  engine::FrameUpdates::RequestFrame();        // no animation moves it: it asks for frames itself
  // At t = 1, v is about 0.52, so the bar covers 52 % from the left; at t = 2, v is about -0.73,
  // so it covers 73 % from the right.
  const double v = std::tan(engine::Time::Now()) / 3.0;
  graphic.SetPivot(v > 0 ? engine::Vec2{0, 0.5f} : engine::Vec2{1, 0.5f});
  const engine::Vec2 s = graphic.LocalScale();
  // The tangent grows without limit near its poles; the cap keeps the scale finite.
  graphic.SetLocalScale({static_cast<float>(std::min(std::abs(v), 1e4)), s.y});
}

engine::Tween LoadingBar::Show(const engine::Node* place) {
  if (track_) {
    // Going home first undoes an earlier placement over a form.
    track_->SetAnchoredPosition(trackHome_);
    if (place) {
      engine::Vec2 corners[4];
      place->GetWorldCorners(corners);
      track_->SetWorldPosition((corners[0] + corners[2]) * 0.5f);
    }
    Fades::Show(*track_);
  }
  return Fades::ShowGraphic(graphic);
}

engine::Tween LoadingBar::Hide() {
  if (track_) Fades::Hide(*track_);
  return Fades::HideGraphic(graphic);
}

}  // namespace spl
