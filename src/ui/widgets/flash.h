// flash.h — a pulsing highlight on any picture or text: its alpha goes to
// 0.1 and back (two flashes of 0.75 s together), without end.
//
//   Flash::Add(arrowImage);
//
// The pulse starts when the component is added and stops with the element.
// It runs on the element's own colour alpha, so a panel fade above it still
// works.
#pragma once
#include "engine/anim/tween.h"
#include "engine/ui/graphic.h"

namespace spl {

class Flash : public engine::NodeComponent {
 public:
  static constexpr float MIN_ALPHA = 0.1f;
  static constexpr double DURATION = 0.75;
  static constexpr float FLASHES = 2;

  static Flash& Add(engine::Graphic& element);

  explicit Flash(engine::Graphic& element);

  engine::Graphic& element;
  engine::Tween tween;
};

}  // namespace spl
