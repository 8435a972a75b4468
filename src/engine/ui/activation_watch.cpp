/*
 * Turns hierarchy-wide activity signals into enable and disable callbacks for one node, by
 * comparing the node's current state with the last one reported.
 */
#include "engine/ui/activation_watch.h"

namespace engine {

ActivationWatch::ActivationWatch(Node& node, std::function<void()> onEnable, std::function<void()> onDisable)
    : node_(node), onEnable_(std::move(onEnable)), onDisable_(std::move(onDisable)) {
  connection_ = Connection(Node::ActivityChanged(), [this](const Node* changed) {
    if (changed == &node_ || changed->IsAncestorOf(&node_)) Check();
  });
  Check();
}

void ActivationWatch::Check() {
  const bool now = node_.ActiveInHierarchy();
  if (now == active_) return;
  // Stored before the callbacks run, so a callback that triggers Check again is compared with the
  // new state and does not repeat this report.
  active_ = now;
  if (now && onEnable_) onEnable_();
  if (!now && onDisable_) onDisable_();
}

}  // namespace engine
