// loading_bar.h — the busy indicator: a bar that sweeps from alternating ends.
//
// Every frame, with t the game time and v = tan(t) / 3, the bar's pivot is
// (0, 0.5) when v > 0 and (1, 0.5) otherwise, and its horizontal scale |v|.
#pragma once
#include "engine/anim/tween.h"
#include "engine/core/frame_updates.h"
#include "engine/ui/image.h"

namespace spl {

class LoadingBar {
 public:
  explicit LoadingBar(engine::Image& graphic);

  engine::Image& graphic;
  engine::Tween Show();
  engine::Tween Hide();

 private:
  void Update();
  engine::UpdateSubscription update_;
};

}  // namespace spl
