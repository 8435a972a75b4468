// activation_watch.h — tells a component when its node becomes active or
// inactive in the hierarchy (its own flag or any ancestor's).
//
//   watch_.emplace(node, [this] { OnEnable(); }, [this] { OnDisable(); });
//
// It listens to `Node::ActivityChanged` and looks only when the change
// concerns its node or an ancestor, so a watched node costs nothing per
// frame. Made on an active node it calls `onEnable` at once (the component
// starts enabled); it calls nothing when it dies.
#pragma once
#include <functional>

#include "engine/core/signal.h"
#include "engine/ui/node.h"

namespace engine {

class ActivationWatch {
 public:
  ActivationWatch(Node& node, std::function<void()> onEnable, std::function<void()> onDisable);
  ActivationWatch(const ActivationWatch&) = delete;
  ActivationWatch& operator=(const ActivationWatch&) = delete;

  // The state last reported.
  bool IsActive() const { return active_; }
  // Compares with the node's state now and reports a change.
  void Check();

 private:
  Node& node_;
  std::function<void()> onEnable_, onDisable_;
  bool active_ = false;
  Connection connection_;
};

}  // namespace engine
