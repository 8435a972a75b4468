// The handles: queries and control calls on whatever a handle names.
#include "engine/anim/tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/anim/tweens.h"

namespace engine {
namespace {
// Items made by the sequence itself die when they cannot be placed, so that
// a refused callback does not run on its own.
void PlaceOwnItem(detail::SequenceNode& seq, double time, detail::TweenId id) {
  detail::TweenNode* item = detail::Find(id);
  if (item && !detail::InsertItem(seq, time, item)) detail::KillNode(*item, false);
}
}  // namespace

bool TweenRef::IsActive() const { return Node() != nullptr; }

// Pause and completion are read from the outermost sequence, since items have no playback of their
// own. An item also counts as playing only once the playhead has reached it.
bool TweenRef::IsPlaying() const {
  detail::TweenNode* n = Node();
  if (!n || n->completed) return false;
  detail::TweenNode& root = detail::RootOf(*n);
  if (root.paused || root.completed) return false;
  return n == &root || n->reached;
}

bool TweenRef::IsPaused() const {
  detail::TweenNode* n = Node();
  return n && detail::RootOf(*n).paused;
}

bool TweenRef::IsComplete() const {
  detail::TweenNode* n = Node();
  return n && n->completed;
}

// The node stores the length of one loop: 2 seconds played 3 times gives 6, or 2 without loops.
double TweenRef::Duration(bool includeLoops) const {
  detail::TweenNode* n = Node();
  if (!n) return 0;
  if (!includeLoops) return n->duration;
  const std::int64_t loops = detail::LoopCount(*n);
  if (loops < 0) return std::numeric_limits<double>::infinity();
  return n->duration * static_cast<double>(loops);
}

double TweenRef::Elapsed(bool includeLoops) const {
  detail::TweenNode* n = Node();
  if (!n || !n->reached) return 0;
  // pos includes the delay. With a delay of 1, a duration of 2 and pos at 6, 5 seconds have been
  // played, which is 1 second into the current loop.
  const double played = std::max(0.0, n->pos - n->delay);
  if (includeLoops || n->duration <= 0) return played;
  // At the end the remainder would be 0, so the full length is returned instead.
  if (n->completed) return n->duration;
  return std::fmod(played, n->duration);
}

int TweenRef::CompletedLoops() const {
  detail::TweenNode* n = Node();
  if (!n || !n->reached) return 0;
  if (n->completed) return static_cast<int>(detail::LoopCount(*n));
  if (n->duration <= 0) return 0;
  const double played = std::max(0.0, n->pos - n->delay);
  // The epsilon counts a loop whose summed frame times fall a hair short of its end.
  return static_cast<int>(std::floor(played / n->duration + detail::TIME_EPSILON));
}

const void* TweenRef::Target() const {
  detail::TweenNode* n = Node();
  return n ? n->target : nullptr;
}

int TweenRef::Property() const {
  detail::TweenNode* n = Node();
  return n ? n->property : NO_PROPERTY;
}

// Like the control calls after it, this looks the id up afresh, so a handle whose animation is
// gone has no effect.
void TweenRef::Pause() {
  if (detail::TweenNode* n = Node()) detail::PauseNode(*n);
}

void TweenRef::Play() {
  if (detail::TweenNode* n = Node()) detail::PlayNode(*n);
}

void TweenRef::Restart() {
  if (detail::TweenNode* n = Node()) detail::RestartNode(*n);
}

void TweenRef::Complete() {
  if (detail::TweenNode* n = Node()) detail::CompleteNode(*n);
}

void TweenRef::Kill(bool complete) {
  if (detail::TweenNode* n = Node()) detail::KillNode(*n, complete);
}

TweenWait TweenRef::WaitForCompletion() const { return TweenWait(*this); }
TweenWait TweenRef::operator co_await() const { return TweenWait(*this); }

// Null when the animation is gone; the building calls then return the handle unchanged, so a chain
// can go on.
detail::SequenceNode* Sequence::Seq() const {
  detail::TweenNode* n = Node();
  return n ? n->AsSequence() : nullptr;
}

Sequence& Sequence::Place(double time, const TweenRef& item) {
  detail::SequenceNode* seq = Seq();
  if (!seq) return *this;
  // The result is ignored: a refused item belongs to the caller and is not killed here, unlike
  // those of PlaceOwnItem.
  detail::InsertItem(*seq, time, detail::Find(item.id_));
  return *this;
}

Sequence& Sequence::Insert(double time, const TweenRef& item) { return Place(time, item); }

Sequence& Sequence::Join(const TweenRef& item) {
  detail::SequenceNode* seq = Seq();
  return seq ? Place(seq->lastStart, item) : *this;
}

// Without delays, appending 2 seconds and then 1 second to an empty sequence starts the second
// item at 2. A 3-second item joined now also starts at 2 and stretches the sequence to 5, where
// the next Append goes.
Sequence& Sequence::Append(const TweenRef& item) {
  detail::SequenceNode* seq = Seq();
  return seq ? Place(seq->duration, item) : *this;
}

Sequence& Sequence::AppendInterval(double seconds) {
  detail::SequenceNode* seq = Seq();
  if (!seq) return *this;
  auto* interval = new detail::TweenNode();
  // A negative, infinite or NaN length becomes an empty item, as it would spoil the position of
  // everything appended later.
  interval->duration = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
  PlaceOwnItem(*seq, seq->duration, detail::Add(interval));
  return *this;
}

Sequence& Sequence::InsertCallback(double time, std::function<void()> fn) {
  detail::SequenceNode* seq = Seq();
  // Checked before the node is created, so a dead sequence leaves no stray callback behind.
  if (!seq) return *this;
  auto* call = new detail::TweenNode();
  call->action = std::move(fn);
  PlaceOwnItem(*seq, time, detail::Add(call));
  return *this;
}

Sequence& Sequence::JoinCallback(std::function<void()> fn) {
  detail::SequenceNode* seq = Seq();
  return seq ? InsertCallback(seq->lastStart, std::move(fn)) : *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
  // The end is read before the callback is placed, so it runs where the sequence ended until now.
  detail::SequenceNode* seq = Seq();
  return seq ? InsertCallback(seq->duration, std::move(fn)) : *this;
}

// Animations know their owner only by its address, so they must die with it; a later object at
// that address would otherwise pass for their owner.
TweenOwner::~TweenOwner() { Tweens::KillOwner(this); }

void TweenOwner::KillAll(bool complete) { Tweens::KillOwner(this, complete); }

}  // namespace engine
