// The registry of live animations and the per-frame update.
#include "engine/anim/tweens.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/time.h"

namespace engine {
namespace detail {
namespace {
constexpr std::uint64_t NEVER = UINT64_MAX;

struct Registry {
  std::vector<TweenNode*> nodes;        // by slot; null when free
  std::vector<std::uint32_t> gens;      // by slot
  std::vector<std::uint32_t> freeSlots;
  std::vector<TweenNode*> roots;        // top level in start order; may hold dead or adopted ones
  std::vector<TweenNode*> graveyard;    // dead top-level nodes, freed when no scope is open
  std::vector<TweenNode*> dying;        // scratch of Collect
  int depth = 0;
  bool updating = false;
  bool collecting = false;
  bool rootsDirty = false;
  bool fresh = false;                   // a top-level node waits for Begin
  std::uint64_t nextSerial = 1;
  std::uint64_t updatedFrame = NEVER;   // frame of the last Update
  Ease defaultEase = Ease::OutQuad;
};

// Never destroyed: owners and nodes that die during static destruction may
// still kill their tweens.
Registry& Reg() {
  static Registry* r = new Registry;
  return *r;
}

// The frame in which something that starts now has had no time yet: this
// one, unless this frame's update has already run (then time counts from
// the next update on).
std::uint64_t StartFrame() {
  Registry& r = Reg();
  return r.updatedFrame == Time::Frame() ? NEVER : Time::Frame();
}

void MarkDead(TweenNode& n) {
  if (n.dead) return;
  n.dead = true;
  if (SequenceNode* seq = n.AsSequence())
    for (SequenceItem& item : seq->items) MarkDead(*item.node);
  if (!n.parent) {
    Reg().graveyard.push_back(&n);
    Reg().rootsDirty = true;
  }
}

void Detach(TweenNode& n, std::vector<TweenNode*>& out) {
  Registry& r = Reg();
  if (SequenceNode* seq = n.AsSequence())
    for (SequenceItem& item : seq->items) Detach(*item.node, out);
  r.nodes[n.slot] = nullptr;
  std::uint32_t& gen = r.gens[n.slot];
  gen = gen == UINT32_MAX ? 1 : gen + 1;
  r.freeSlots.push_back(n.slot);
  out.push_back(&n);
}

// Frees dead top-level nodes. Destructors of callbacks may kill more (their
// nodes are already out of their slots), which the loop picks up.
void Collect() {
  Registry& r = Reg();
  if (r.depth > 0 || r.collecting) return;
  r.collecting = true;
  while (r.rootsDirty || !r.graveyard.empty()) {
    if (r.rootsDirty) {
      r.roots.erase(std::remove_if(r.roots.begin(), r.roots.end(),
                                   [](TweenNode* n) { return n->dead || n->parent; }),
                    r.roots.end());
      r.rootsDirty = false;
    }
    if (r.graveyard.empty()) continue;
    TweenNode* n = r.graveyard.back();
    r.graveyard.pop_back();
    r.dying.clear();
    Detach(*n, r.dying);
    for (std::size_t i = 0; i < r.dying.size(); ++i) delete r.dying[i];
    r.dying.clear();
  }
  r.collecting = false;
}

template <typename F>
void ForEachInTree(TweenNode& n, F&& f) {
  f(n);
  if (SequenceNode* seq = n.AsSequence())
    for (SequenceItem& item : seq->items) ForEachInTree(*item.node, f);
}

// A top-level node is taken up by its first update: it replaces every older
// animation of the same target and property that has not completed.
void Begin(TweenNode& root) {
  root.begun = true;
  Registry& r = Reg();
  ForEachInTree(root, [&](TweenNode& keyed) {
    if (!keyed.target || keyed.property == NO_PROPERTY || keyed.dead) return;
    for (std::size_t i = 0; i < r.nodes.size(); ++i) {
      TweenNode* other = r.nodes[i];
      if (!other || other->dead || other->completed) continue;
      if (other->target != keyed.target || other->property != keyed.property) continue;
      TweenNode& otherRoot = RootOf(*other);
      if (&otherRoot == &root || otherRoot.serial > root.serial) continue;
      KillNode(*other, false);
    }
  });
}

void AfterMove(TweenNode& n) {
  if (n.dead) return;
  if (n.pendingRestart) {
    n.pendingRestart = n.pendingComplete = false;
    RestartNode(n);
    return;
  }
  if (n.pendingComplete) {
    n.pendingComplete = false;
    if (!n.completed) {
      CompleteNode(n);  // kills it when done, through its own AfterMove
      return;
    }
  }
  if (n.completed && n.autoKill) MarkDead(n);
}

void Drive(TweenNode& n, double to) {
  Seek(n, to, true);
  AfterMove(n);
}

template <typename Match>
int KillWhere(Match match, bool complete) {
  RegistryScope scope;
  Registry& r = Reg();
  int killed = 0;
  // Index loop: completing may create animations (and grow the table).
  for (std::size_t i = 0; i < r.nodes.size(); ++i) {
    TweenNode* n = r.nodes[i];
    if (!n || n->dead || !match(*n)) continue;
    KillNode(*n, complete);
    ++killed;
  }
  return killed;
}
}  // namespace

RegistryScope::RegistryScope() { ++Reg().depth; }
RegistryScope::~RegistryScope() {
  if (--Reg().depth == 0) Collect();
}

TweenNode* Find(TweenId id) {
  Registry& r = Reg();
  if (id.slot >= r.nodes.size() || r.gens[id.slot] != id.gen) return nullptr;
  TweenNode* n = r.nodes[id.slot];
  return n && !n->dead ? n : nullptr;
}

TweenId Add(TweenNode* node) {
  Registry& r = Reg();
  std::uint32_t slot;
  if (!r.freeSlots.empty()) {
    slot = r.freeSlots.back();
    r.freeSlots.pop_back();
    r.nodes[slot] = node;
  } else {
    slot = static_cast<std::uint32_t>(r.nodes.size());
    r.nodes.push_back(node);
    r.gens.push_back(1);
  }
  node->slot = slot;
  node->serial = r.nextSerial++;
  node->zeroDeltaFrame = StartFrame();
  r.roots.push_back(node);
  r.fresh = true;
  return {slot, r.gens[slot]};
}

void KillNode(TweenNode& n, bool complete) {
  if (n.dead) return;
  RegistryScope scope;
  if (!n.parent) {
    if (complete && !n.completed) {
      if (n.busy) {
        // Its own callback asked: complete when the current move is over.
        n.pendingComplete = true;
        n.autoKill = true;
        return;
      }
      CompleteNode(n);
    }
    MarkDead(n);
    return;
  }
  // An item completes on its own unless its playhead is moving right now
  // (the kill came from inside it).
  if (complete && !n.busy) Seek(n, Span(n), true);
  MarkDead(n);
}

void CompleteNode(TweenNode& n) {
  if (n.dead || n.parent || n.completed) return;
  if (n.busy) {
    n.pendingComplete = true;
    return;
  }
  RegistryScope scope;
  if (!n.begun) Begin(n);
  if (LoopCount(n) < 0) {
    const double played = std::max(0.0, n.pos - n.delay);
    n.finalLoop = n.reached ? static_cast<std::int64_t>(std::floor(played / n.duration + TIME_EPSILON)) : 0;
  }
  Drive(n, Span(n));
}

void RestartNode(TweenNode& n) {
  if (n.dead || n.parent) return;
  if (n.busy) {
    n.pendingRestart = true;
    return;
  }
  RegistryScope scope;
  Rewind(n);
  n.completed = false;
  n.finalLoop = -1;
  n.paused = false;
  n.begun = false;
  Reg().fresh = true;
  n.serial = Reg().nextSerial++;
  n.zeroDeltaFrame = StartFrame();
}

void PauseNode(TweenNode& n) {
  if (!n.parent) n.paused = true;
}

void PlayNode(TweenNode& n) {
  if (n.parent || !n.paused) return;
  n.paused = false;
  n.zeroDeltaFrame = StartFrame();
}

bool InsertItem(SequenceNode& seq, double time, TweenNode* item) {
  const char* error = nullptr;
  if (!item) error = "the item is not active";
  else if (item->parent) error = "the item is already in a sequence";
  else if (item->begun) error = "the item is already playing";
  else if (item == &RootOf(seq)) error = "a sequence cannot contain itself";
  else if (RootOf(seq).begun) error = "the sequence is already playing";
  if (error) {
    Log::Error(std::string("anim: sequence: ") + error);
    return false;
  }
  time = std::isfinite(time) && time > 0 ? time : 0;
  auto at = std::upper_bound(seq.items.begin(), seq.items.end(), time,
                             [](double t, const SequenceItem& it) { return t < it.start; });
  seq.items.insert(at, SequenceItem{item, time});
  item->parent = &seq;
  seq.lastStart = time;
  Relayout(&seq);
  Reg().rootsDirty = true;
  return true;
}

Ease CurrentDefaultEase() { return Reg().defaultEase; }

}  // namespace detail

using detail::Reg;

Tween Tweens::Make(detail::TweenNode* node, double duration, Ease ease) {
  if (!node->AsSequence()) node->duration = std::isfinite(duration) && duration > 0 ? duration : 0;
  node->ease = ease;
  return Tween(detail::Add(node));
}

Tween Tweens::Refuse(const char* why) {
  Log::Error(std::string("anim: ") + why);
  return Tween();
}

Tween Tweens::Stagger(int count, double interval, double durationEach, std::function<void(int, float)> fn) {
  auto* node = new detail::StaggerTween(count, interval, durationEach, std::move(fn));
  const double duration = node->duration;
  return Make(node, duration, DefaultEase());
}

Tween Tweens::DelayedCall(double delay, std::function<void()> fn) {
  auto* node = new detail::TweenNode();
  node->action = std::move(fn);
  node->delay = std::isfinite(delay) && delay > 0 ? delay : 0;
  return Make(node, 0, Ease::Linear);
}

Sequence Tweens::NewSequence() { return Sequence(Make(new detail::SequenceNode(), 0, Ease::Linear).id_); }

void Tweens::Update() {
  auto& r = Reg();
  if (r.updating) return;
  const std::uint64_t frame = Time::Frame();
  r.updatedFrame = frame;
  if (r.roots.empty()) return;
  r.updating = true;
  {
    detail::RegistryScope scope;
    const std::size_t count = r.roots.size();  // animations created now start next update
    if (r.fresh) {
      // New animations replace older ones before anything moves, so that a
      // replaced tween does not take one more step.
      r.fresh = false;
      for (std::size_t i = 0; i < count; ++i) {
        detail::TweenNode* n = r.roots[i];
        if (!n->begun && !n->dead && !n->parent && !n->paused) detail::Begin(*n);
      }
    }
    for (std::size_t i = 0; i < count; ++i) {
      detail::TweenNode* n = r.roots[i];
      if (n->dead || n->parent || n->paused || n->completed) continue;
      if (!n->begun) detail::Begin(*n);  // played after a pause that began before its first update
      if (n->activeQuery && !n->activeQuery()) continue;
      if (n->dead || n->paused || n->completed) continue;
      const double delta = n->zeroDeltaFrame == frame ? 0.0 : (n->unscaled ? Time::UnscaledDelta() : Time::Delta());
      detail::Drive(*n, (n->reached ? n->pos : 0.0) + delta * n->timeScale);
    }
  }
  r.updating = false;
}

int Tweens::Kill(const void* target, bool complete) {
  if (!target) return 0;
  return detail::KillWhere([target](const detail::TweenNode& n) { return n.target == target; }, complete);
}

int Tweens::KillProperty(const void* target, int property, bool complete) {
  if (!target) return 0;
  return detail::KillWhere(
      [=](const detail::TweenNode& n) { return n.target == target && n.property == property; }, complete);
}

int Tweens::KillOwner(const void* owner, bool complete) {
  if (!owner) return 0;
  return detail::KillWhere([owner](const detail::TweenNode& n) { return n.owner == owner; }, complete);
}

void Tweens::KillAll(bool complete) {
  detail::KillWhere([](const detail::TweenNode& n) { return !n.parent; }, complete);
  Reg().updatedFrame = detail::NEVER;
}

bool Tweens::IsTweening(const void* target) {
  if (!target) return false;
  for (detail::TweenNode* n : Reg().nodes)
    if (n && !n->dead && !n->completed && n->target == target) return true;
  return false;
}

bool Tweens::IsTweening(const void* target, int property) {
  if (!target) return false;
  for (detail::TweenNode* n : Reg().nodes)
    if (n && !n->dead && !n->completed && n->target == target && n->property == property) return true;
  return false;
}

std::size_t Tweens::Count() {
  std::size_t count = 0;
  for (detail::TweenNode* n : Reg().roots)
    if (!n->dead && !n->parent) ++count;
  return count;
}

bool Tweens::AnyRunning() {
  for (detail::TweenNode* n : Reg().roots) {
    if (n->dead || n->parent || n->paused || n->completed) continue;
    if (n->activeQuery && !n->activeQuery()) continue;
    if (n->timeScale == 0 || (!n->unscaled && Time::TimeScale() == 0)) continue;
    return true;
  }
  return false;
}

void Tweens::SetDefaultEase(Ease ease) { Reg().defaultEase = ease; }
Ease Tweens::DefaultEase() { return Reg().defaultEase; }

}  // namespace engine
