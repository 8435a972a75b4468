// loading_bar.h — the busy indicator: a bar that sweeps from alternating ends.
//
// Every frame, with t the game time and v = tan(t) / 3, the bar's pivot is
// (0, 0.5) when v > 0 and (1, 0.5) otherwise, and its horizontal scale |v|.
// While it shows it asks the frame loop for every frame.
#pragma once
#include "engine/anim/tween.h"
#include "engine/core/frame_updates.h"
#include "engine/ui/image.h"

namespace spl {

class LoadingBar {
 public:
  // `track`, when given, is the frame the bar sweeps in: it is shown and
  // hidden with the bar, so the bar can come back after start-up hid both
  // (the account forms show it while their call runs).
  explicit LoadingBar(engine::Image& graphic, engine::Node* track = nullptr);

  engine::Image& graphic;
  // With `place`, the track (when there is one) shows over the middle of
  // that node: a form puts the bar where its answer will appear. Without,
  // it shows at its own place.
  engine::Tween Show(const engine::Node* place = nullptr);
  engine::Tween Hide();

 private:
  void Update();
  engine::Node* track_;
  engine::Vec2 trackHome_;
  engine::UpdateSubscription update_;
};

}  // namespace spl
