// pointer.h — the pointing hand (or arrow) of tutorial pages: it bobs
// endlessly towards what it points at.
//
//   Pointer& hand = scene.Make<Pointer>(ui::Picture(page, "Pointer", sprite).At(...));
//
// When made, it starts moving its node's anchored y by -15 x the node's
// vertical scale from where it stands and back, 0.3 s each way, in-out sine.
// The bob rests while the node is not active in the hierarchy (a hidden
// page) and goes on where it was when it shows again; it dies with the node
// or with the Pointer, whichever goes first.
#pragma once
#include "engine/anim/tween.h"
#include "engine/ui/node.h"

namespace spl {

class Pointer {
 public:
  static constexpr float DISTANCE = 15;
  static constexpr double DURATION = 0.3;

  explicit Pointer(engine::Node& rectTransform);
  ~Pointer();
  Pointer(const Pointer&) = delete;
  Pointer& operator=(const Pointer&) = delete;

  engine::Node& rectTransform;
  engine::Tween tween;
};

}  // namespace spl
