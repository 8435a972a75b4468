// tween_node.h — the inside of tweens and sequences.
//
// Not for direct use: tweens are created through tweens.h and held through
// the handles of tween.h. This header is shared by those two and by the
// animation service's own sources.
//
// A node has a playhead `pos` in its own seconds, from 0 to its span (delay
// plus every loop). A top-level node's playhead is moved by the manager once
// per frame; an item of a sequence is moved by its sequence. Moving forwards
// fires callbacks; moving backwards (the back half of a back-and-forth loop
// of a sequence, a rewind) only shows values. Nodes are freed by the manager
// only when no playhead is moving, so a callback may kill anything.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/anim/ease.h"

namespace engine {

// What a tween does after each loop: start over, or run back (back-and-forth).
enum class LoopType { Restart, Yoyo };

// "No property": a tween with a target but without a property id is killed
// with its target but never replaces another tween.
inline constexpr int NO_PROPERTY = -1;

namespace detail {

class SequenceNode;

class TweenNode {
 public:
  TweenNode() = default;
  TweenNode(const TweenNode&) = delete;
  TweenNode& operator=(const TweenNode&) = delete;
  virtual ~TweenNode() = default;

  // Reads what the animation starts from; called once, when it first starts.
  virtual void Capture() {}
  // Shows progress p in [0, 1] of one loop, already turned round for the
  // back half of a back-and-forth loop.
  virtual void Apply(double p) { (void)p; }
  virtual SequenceNode* AsSequence() { return nullptr; }

  float Eased(double p) const { return EaseValue(ease, static_cast<float>(p), easeParam); }

  // Settings.
  double delay = 0;
  double duration = 0;  // one loop, without the delay
  double timeScale = 1;
  int loops = 1;        // < 0: endless
  LoopType loopType = LoopType::Restart;
  Ease ease = Ease::OutQuad;
  float easeParam = 0;  // 0: the curve's default
  bool relative = false;
  bool from = false;
  bool unscaled = false;
  bool autoKill = true;
  bool paused = false;
  const void* target = nullptr;
  int property = NO_PROPERTY;
  const void* owner = nullptr;
  std::function<bool()> activeQuery;
  std::function<void()> onStart, onUpdate, onStepComplete, onComplete;
  std::function<void()> action;  // a callback item's own work: fires right after OnStart

  // Place.
  std::uint32_t slot = 0;
  SequenceNode* parent = nullptr;
  std::uint64_t serial = 0;          // top level: start order; a newer tween replaces older ones
  std::uint64_t zeroDeltaFrame = 0;  // top level: the frame in which it started (no time passed yet)
  std::int64_t finalLoop = -1;       // >= 0: Complete() ended an endless tween after this loop

  // Playhead.
  double pos = 0;
  bool begun = false;    // top level: taken up by an update (replacement done)
  bool reached = false;  // the playhead is at or past its start
  bool started = false;  // the delay is over and OnStart has fired
  bool completed = false;
  bool captured = false;
  bool dead = false;
  bool busy = false;     // its playhead is moving (a Seek of it is on the stack)
  bool pendingComplete = false;
  bool pendingRestart = false;
};

struct SequenceItem {
  TweenNode* node;
  double start;  // in the sequence's seconds
};

class SequenceNode final : public TweenNode {
 public:
  SequenceNode* AsSequence() override { return this; }

  std::vector<SequenceItem> items;  // by start; equal starts in insertion order
  double lastStart = 0;             // start of the item added last (for Join)
  double cursor = 0;                // timeline position within the current loop
  std::vector<double> marks;        // times at which items start, end or loop
  bool marksDirty = true;
};

// The playhead (tween_playhead.cpp).
inline constexpr double TIME_EPSILON = 1e-9;
std::int64_t LoopCount(const TweenNode& n);  // -1: endless
double Span(const TweenNode& n);              // delay + every loop; infinity when endless
double ItemScale(const TweenNode& n);         // an item's time scale (non-positive counts as 1)
double SpanInParent(const TweenNode& n);
// Moves the playhead to `to` (clamped to the span; below 0 rewinds).
void Seek(TweenNode& n, double to, bool fire);
// Back to before the start, showing the start values, without callbacks.
void Rewind(TweenNode& n);
// Recomputes the duration of `seq` and of the sequences around it.
void Relayout(SequenceNode* seq);
TweenNode& RootOf(TweenNode& n);

}  // namespace detail
}  // namespace engine
