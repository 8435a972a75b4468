/*
 * Starts the bobbing tween on construction and kills it on destruction.
 */
#include "tutorial/pointer.h"

#include "engine/anim/ease.h"
#include "engine/ui/node_tweens.h"

namespace spl {

Pointer::Pointer(engine::Node& node) : rectTransform(node) {
  // The query captures the node, not the Pointer. At scale 2 the offset is -30.
  engine::Node* n = &node;
  tween = engine::DoAnchorPosY(node, -DISTANCE * node.LocalScale().y, DURATION)
              .SetRelative()
              .SetEase(engine::Ease::InOutSine)
              .SetLoops(-1, engine::LoopType::Yoyo)
              .SetActiveQuery([n] { return n->ActiveInHierarchy(); });
}

Pointer::~Pointer() { tween.Kill(); }

}  // namespace spl
