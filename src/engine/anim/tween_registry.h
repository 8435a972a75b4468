// tween_registry.h — where live tweens are kept, and the operations the
// handles and the manager share.
//
// Not for direct use (see tweens.h and tween.h). Every node sits in a slot;
// a handle names the slot and the slot's generation, which changes when the
// node is freed, so an old handle finds nothing instead of a stranger.
#pragma once
#include <cstdint>

#include "engine/anim/tween_node.h"

namespace engine::detail {

struct TweenId {
  std::uint32_t slot = UINT32_MAX;
  std::uint32_t gen = 0;
  bool operator==(const TweenId&) const = default;
};

// The live node of `id`, or null once it was killed or finished.
TweenNode* Find(TweenId id);
// Takes ownership of a new top-level node and returns its id.
TweenId Add(TweenNode* node);

// Operations on a live node; items of a sequence ignore the top-level ones.
void KillNode(TweenNode& n, bool complete);
void CompleteNode(TweenNode& n);
void RestartNode(TweenNode& n);
void PauseNode(TweenNode& n);
void PlayNode(TweenNode& n);
// Adds `item` (a top-level node that has not played yet) to `seq` at `time`.
// Logs an error and returns false when that is not allowed.
bool InsertItem(SequenceNode& seq, double time, TweenNode* item);

Ease CurrentDefaultEase();

// Keeps freed nodes alive while a playhead or a kill is in progress: nodes
// are freed when the outermost scope ends.
class RegistryScope {
 public:
  RegistryScope();
  ~RegistryScope();
  RegistryScope(const RegistryScope&) = delete;
  RegistryScope& operator=(const RegistryScope&) = delete;
};

}  // namespace engine::detail
