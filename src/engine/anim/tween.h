// tween.h — handles to running animations: a tween or a sequence.
//
//   Tween fade = Tweens::To(&alpha, 0.0f, 0.25).SetEase(Ease::Linear);
//   Sequence s = Tweens::NewSequence();
//   s.Append(fade).AppendInterval(1.0).AppendCallback([] { ... });
//   co_await s.WaitForCompletion();      // inside a Task
//
// A handle is a small value (copy it freely) that names one animation. It
// never dangles: once its animation has finished (and was freed) or was
// killed, every query says "not active" and every call does nothing. Calls
// are safe from inside any callback of any animation, including the
// animation's own.
//
// Settings return the handle, so they chain. They are meant to be set
// before the animation plays; most of them may also change while it plays.
// What belongs to the top level (SetActiveQuery, SetUnscaled, SetAutoKill,
// and the calls Pause, Play, Restart, Complete) is ignored on an item of a
// sequence: control the sequence instead.
//
// Timing
//   SetDelay(s)          waits s seconds before it starts (and fires OnStart).
//                        In a sequence the delay moves the item's start later.
//   SetLoops(n, type)    plays n times (n < 0: endless; 0 counts as 1).
//                        Restart jumps back to the start for each loop; Yoyo
//                        plays every second loop backwards (n = 2: there and
//                        back). An endless item of a sequence plays once.
//   SetTimeScale(s)      plays s times as fast (s <= 0 stops a top-level
//                        animation; on an item it counts as 1). On an item
//                        of a sequence it also stretches the item's place in
//                        the timeline (what follows an appended item is placed
//                        by the length it had when it was appended).
//   SetUnscaled()        top level: advances with unscaled time, so it goes
//                        on at the normal speed when the game is slowed or
//                        paused through Time::SetTimeScale.
//
// Values (value tweens of tweens.h; other animations ignore these)
//   SetEase(e[, param])  the curve (ease.h); tweens start with the default
//                        curve of Tweens::SetDefaultEase, punches and shakes
//                        with Linear; sequences ignore the curve.
//   SetRelative()        the end value is added to the start value.
//   From()               runs from the given value to the current one; the
//                        property jumps to the given value when it starts.
//
// Keys and lifetime
//   SetTarget(t, prop)   t: what is animated (any address, for example a
//                        node); prop: which of its properties (your ids, >= 0;
//                        NO_PROPERTY for none). When a top-level animation
//                        is taken up by its first update, it kills every
//                        older animation (created or restarted before it)
//                        of a target and property that any of its tweens
//                        animates, unless that one has completed; inside
//                        another sequence only that item dies. Items of the
//                        same sequence never replace each other, and a
//                        sequence replaces when it begins, not when its item
//                        is reached. Tweens::Kill(t) kills every animation
//                        of t, completed or not.
//   SetOwner(o)          o: a scene or screen (or a TweenOwner); all of its
//                        animations die with Tweens::KillOwner(o).
//   SetActiveQuery(q)    top level: while q() returns false the animation
//                        does not advance (for example while its node is
//                        inactive); it goes on where it was when q() turns true.
//   SetAutoKill(false)   top level: keep it after it completes, for Restart().
//
// Callbacks (one of each; a new one replaces the old one; a callback must
// not replace itself while it runs)
//   OnStart        when it starts, after its delay (in a sequence: each time
//                  the sequence plays over its start, so once per loop).
//   OnUpdate       every time it advances, after the new values are shown.
//   OnStepComplete at the end of each loop.
//   OnComplete     once, at the end of the last loop.
// Callbacks fire only while the playhead moves forwards: the backwards half
// of a back-and-forth loop of a sequence shows its items running back but
// fires nothing. Kill fires nothing.
//
// Control (top level; on an item of a sequence only Kill works)
//   Pause(), Play()      stop and go on.
//   Restart()            back to the start values and play again (also after
//                        completion when auto-kill is off); captured start
//                        values are kept.
//   Complete()           jumps to the end: fires every callback not yet fired
//                        (OnStart, callbacks of sequences, OnStepComplete,
//                        OnComplete) in timeline order and then ends. An
//                        endless animation ends after its current loop.
//   Kill(complete)       ends it now, without callbacks; with complete =
//                        true it completes first (an item of a sequence
//                        killed from its own callback just dies). Killing an
//                        item leaves the property where it is and the
//                        sequence's timing as it was.
//
// Waiting
//   co_await t.WaitForCompletion() (or co_await t) in a Task resumes at the
//   first TaskScheduler::Tick after the update in which t completed — in
//   the frame loop (tick, then Tweens::Update) that is the next frame. A
//   killed animation ends the wait too: the wait means "t is over", and
//   does not tell completion from killing (ask IsComplete() before it ends,
//   or note it in OnComplete). Waiting on an animation that is already over
//   returns at once. A paused animation keeps its waiters waiting.
#pragma once
#include <functional>
#include <utility>

#include "engine/anim/tween_registry.h"
#include "engine/core/task.h"

namespace engine {

class TweenWait;
class TweenOwner;
class Tweens;

// What every handle can do; the settings live in TweenSettings.
class TweenRef {
 public:
  TweenRef() = default;

  // True until it was killed or has completed and been freed (a completed
  // animation with auto-kill off stays active).
  bool IsActive() const;
  // Active, top level or inside a playing sequence, not paused, not complete.
  bool IsPlaying() const;
  bool IsPaused() const;
  bool IsComplete() const;
  // Length without the delay: one loop, or all loops (infinity when endless).
  double Duration(bool includeLoops = true) const;
  // Time played after the delay: in all loops, or in the current one.
  double Elapsed(bool includeLoops = true) const;
  int CompletedLoops() const;
  const void* Target() const;
  int Property() const;

  void Pause();
  void Play();
  void Restart();
  void Complete();
  void Kill(bool complete = false);

  TweenWait WaitForCompletion() const;
  TweenWait operator co_await() const;

  bool operator==(const TweenRef& o) const { return id_ == o.id_; }

 protected:
  explicit TweenRef(detail::TweenId id) : id_(id) {}
  detail::TweenNode* Node() const { return detail::Find(id_); }
  static void Changed(detail::TweenNode* n) {
    if (n->parent) detail::Relayout(n->parent);
  }

 private:
  friend class Tweens;
  friend class Sequence;
  detail::TweenId id_;
};

template <typename Self>
class TweenSettings : public TweenRef {
 public:
  Self& SetEase(Ease ease) { return SetEase(ease, 0.0f); }
  Self& SetEase(Ease ease, float param) {
    if (auto* n = Node()) {
      n->ease = ease;
      n->easeParam = param;
    }
    return Me();
  }
  Self& SetDelay(double seconds) {
    if (auto* n = Node()) {
      n->delay = seconds > 0 ? seconds : 0;
      Changed(n);
    }
    return Me();
  }
  Self& SetLoops(int loops, LoopType type = LoopType::Restart) {
    if (auto* n = Node()) {
      n->loops = loops == 0 ? 1 : loops;
      n->loopType = type;
      Changed(n);
    }
    return Me();
  }
  Self& SetTimeScale(double scale) {
    if (auto* n = Node()) {
      n->timeScale = scale > 0 ? scale : 0;
      Changed(n);
    }
    return Me();
  }
  Self& SetUnscaled(bool on = true) { return Set(&detail::TweenNode::unscaled, on); }
  Self& SetRelative(bool on = true) { return Set(&detail::TweenNode::relative, on); }
  Self& From() { return Set(&detail::TweenNode::from, true); }
  Self& SetAutoKill(bool on) { return Set(&detail::TweenNode::autoKill, on); }
  Self& SetTarget(const void* target, int property = NO_PROPERTY) {
    if (auto* n = Node()) {
      n->target = target;
      n->property = target ? property : NO_PROPERTY;
    }
    return Me();
  }
  Self& SetOwner(const void* owner) { return Set(&detail::TweenNode::owner, owner); }
  Self& SetOwner(const TweenOwner& owner);
  Self& SetActiveQuery(std::function<bool()> query) {
    return Set(&detail::TweenNode::activeQuery, std::move(query));
  }
  Self& OnStart(std::function<void()> fn) { return Set(&detail::TweenNode::onStart, std::move(fn)); }
  Self& OnUpdate(std::function<void()> fn) { return Set(&detail::TweenNode::onUpdate, std::move(fn)); }
  Self& OnStepComplete(std::function<void()> fn) {
    return Set(&detail::TweenNode::onStepComplete, std::move(fn));
  }
  Self& OnComplete(std::function<void()> fn) { return Set(&detail::TweenNode::onComplete, std::move(fn)); }

 protected:
  TweenSettings() = default;
  explicit TweenSettings(detail::TweenId id) : TweenRef(id) {}

 private:
  Self& Me() { return static_cast<Self&>(*this); }
  template <typename Field, typename Value>
  Self& Set(Field detail::TweenNode::*field, Value&& value) {
    if (auto* n = Node()) n->*field = std::forward<Value>(value);
    return Me();
  }
};

// A tween (or any animation seen without its sequence abilities).
class Tween : public TweenSettings<Tween> {
 public:
  Tween() = default;

 private:
  friend class Tweens;
  friend class Sequence;
  explicit Tween(detail::TweenId id) : TweenSettings(id) {}
};

// A timeline of items (tweens, sequences, intervals, callbacks).
//
//   Insert(t, item)      the item starts at t seconds.
//   Join(item)           starts together with the item added last (at 0 in
//                        an empty sequence).
//   Append(item)         starts when everything added before has ended (at
//                        the sequence's current duration).
//   AppendInterval(s)    an empty item of s seconds at the end.
//   InsertCallback(t, f), AppendCallback(f), JoinCallback(f)
//                        f runs when the playhead passes t (or the end, or
//                        the start of the item added last).
// Every kind of item counts as "the item added last" for Join. Items that
// start at the same time run in the order they were added; callbacks fire in
// timeline order even when a frame or Complete() jumps over several.
//
// An item must be a fresh animation that has not played yet (created in this
// frame, before Tweens::Update) and not be in another sequence; the sequence
// takes it over (the item's handle stays valid, for Kill and queries). A
// sequence can be filled until it starts playing. A call that breaks these
// rules logs an error and changes nothing.
class Sequence : public TweenSettings<Sequence> {
 public:
  Sequence() = default;

  Sequence& Insert(double time, const TweenRef& item);
  Sequence& Join(const TweenRef& item);
  Sequence& Append(const TweenRef& item);
  Sequence& AppendInterval(double seconds);
  Sequence& InsertCallback(double time, std::function<void()> fn);
  Sequence& JoinCallback(std::function<void()> fn);
  Sequence& AppendCallback(std::function<void()> fn);

  operator Tween() const { return Tween(Id()); }

 private:
  friend class Tweens;
  explicit Sequence(detail::TweenId id) : TweenSettings(id) {}
  detail::TweenId Id() const { return static_cast<const TweenRef&>(*this).id_; }
  detail::SequenceNode* Seq() const;
  Sequence& Place(double time, const TweenRef& item);
};

// The wait of WaitForCompletion: ends when the animation is over.
class TweenWait : public WaitNode {
 public:
  explicit TweenWait(TweenRef tween) : tween_(tween) {}
  bool await_ready() const noexcept { return Over(); }
  bool Ready() override { return Over(); }
  // A playing animation runs frames; a paused one is played on in a frame.
  double WakeTime() const override { return WAKE_NEVER; }

 private:
  bool Over() const { return !tween_.IsActive() || tween_.IsComplete(); }
  TweenRef tween_;
};

// An owner of animations (for example a scene): kills every animation it
// owns when it dies.
class TweenOwner {
 public:
  TweenOwner() = default;
  TweenOwner(const TweenOwner&) = delete;
  TweenOwner& operator=(const TweenOwner&) = delete;
  ~TweenOwner();
  const void* Key() const { return this; }
  // Kills every animation owned now (with complete: completes them first).
  void KillAll(bool complete = false);
};

template <typename Self>
Self& TweenSettings<Self>::SetOwner(const TweenOwner& owner) {
  return SetOwner(owner.Key());
}

}  // namespace engine
