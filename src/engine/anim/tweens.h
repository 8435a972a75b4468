// tweens.h — the animation service: creates tweens and sequences and
// advances them once per frame.
//
//   // a value through a getter and a setter (what the ui layer builds on)
//   Tween fade = Tweens::To([&] { return node.alpha; }, [&](float a) { node.SetAlpha(a); }, 0.0f, 0.25)
//                    .SetTarget(&node, ALPHA);
//   // or a plain variable
//   Tweens::To(&volume, 1.0f, 0.5).SetEase(Ease::Linear);
//
// Creating an animation starts it: it takes its first step in the next
// Tweens::Update — at no time passed when it was created earlier in the same
// frame, so that a 0.5 s tween created in frame N (before the update) ends in
// the update of the frame whose time is 0.5 s later, as WaitForSeconds(0.5)
// would; created during or after the update (in a callback), it counts from
// that frame's time as well. It reads its start value when it starts (after
// its delay; in a sequence when the sequence reaches it). The handles, their
// settings and the sequence calls are in tween.h; the curves in ease.h.
//
// Values: float, double, integers, Vec2, Vec3, Color (tween_value.h). The
// getter and setter are kept until the tween is freed; make sure what they
// touch outlives the tween, or kill the tween first (Kill(target) from the
// destructor of what is animated is the usual way).
//
// Per frame: Update() once, after TaskScheduler::Tick(). Animations advance
// by Time::Delta() (or Time::UnscaledDelta() when SetUnscaled), times their
// time scale. Animations created during an update start in the next one. An
// update without animations, and an update of running ones, allocates
// nothing; memory is only taken when animations are created and freed when
// they end.
//
// Everything runs on the main thread.
#pragma once
#include <cstddef>
#include <functional>
#include <type_traits>

#include "engine/anim/tween.h"
#include "engine/anim/tween_leaves.h"
#include "engine/core/log.h"

namespace engine {

class Tweens {
 public:
  template <typename Get>
  using ValueOf = std::decay_t<std::invoke_result_t<Get&>>;

  // A tween of the value behind `get` / `set` to `end` over `duration`
  // seconds, with the default curve. `get` is read once, when it starts.
  template <typename Get, typename Set>
  static Tween To(Get get, Set set, std::type_identity_t<ValueOf<Get>> end, double duration) {
    using T = ValueOf<Get>;
    return Make(new detail::ValueTween<T>(std::move(get), std::move(set), end), duration, DefaultEase());
  }
  // The same from `start` (the getter is not read).
  template <typename Get, typename Set>
  static Tween FromTo(Get get, Set set, std::type_identity_t<ValueOf<Get>> start,
                      std::type_identity_t<ValueOf<Get>> end, double duration) {
    using T = ValueOf<Get>;
    auto* node = new detail::ValueTween<T>(std::move(get), std::move(set), end);
    node->SetStart(start);
    return Make(node, duration, DefaultEase());
  }
  // A tween of `*value`. A null pointer gives an inactive handle (logged).
  template <typename T>
  static Tween To(T* value, std::type_identity_t<T> end, double duration) {
    if (!value) return Refuse("To: no value");
    return To([value] { return *value; }, [value](T v) { *value = v; }, end, duration);
  }

  // Punch: swings the value out to start + `punch`, back beyond the start by
  // `elasticity` (0 ... 1) of that and so on, `vibrato` swings (half
  // oscillations) in `duration` seconds, fading out linearly and ending
  // exactly on the start. For positions (Vec2, Vec3) and float values.
  template <typename Get, typename Set>
  static Tween Punch(Get get, Set set, std::type_identity_t<ValueOf<Get>> punch, double duration,
                     int vibrato = 10, float elasticity = 1.0f) {
    using V = ValueOf<Get>;
    return Make(new detail::PunchTween<V>(std::move(get), std::move(set), punch, vibrato, elasticity), duration,
                Ease::Linear);
  }
  template <typename V>
  static Tween Punch(V* value, std::type_identity_t<V> punch, double duration, int vibrato = 10,
                     float elasticity = 1.0f) {
    if (!value) return Refuse("Punch: no value");
    return Punch([value] { return *value; }, [value](V v) { *value = v; }, punch, duration, vibrato, elasticity);
  }

  // Shake: `vibrato` random offsets (from engine::Random, drawn when it
  // starts) of up to `strength` per axis, visited in equal steps and
  // ending exactly on the start. Each direction is roughly opposite the
  // previous one, turned by up to `randomness` degrees (0 ... 180); with
  // `fadeOut` the offsets shrink towards the end. A float strength applies
  // to every axis. For positions (Vec2, Vec3) and float values.
  template <typename Get, typename Set>
  static Tween Shake(Get get, Set set, std::type_identity_t<ValueOf<Get>> strength, double duration,
                     int vibrato = 10, float randomness = 90.0f, bool fadeOut = true) {
    using V = ValueOf<Get>;
    return Make(new detail::ShakeTween<V>(std::move(get), std::move(set), strength, vibrato, randomness, fadeOut),
                duration, Ease::Linear);
  }
  template <typename Get, typename Set, typename V = ValueOf<Get>,
            typename = std::enable_if_t<!std::is_same_v<V, float>>>
  static Tween Shake(Get get, Set set, float strength, double duration, int vibrato = 10,
                     float randomness = 90.0f, bool fadeOut = true) {
    return Shake(std::move(get), std::move(set), Uniform<V>(strength), duration, vibrato, randomness, fadeOut);
  }
  template <typename V>
  static Tween Shake(V* value, std::type_identity_t<V> strength, double duration, int vibrato = 10,
                     float randomness = 90.0f, bool fadeOut = true) {
    if (!value) return Refuse("Shake: no value");
    return Shake([value] { return *value; }, [value](V v) { *value = v; }, strength, duration, vibrato, randomness,
                 fadeOut);
  }
  template <typename V, typename = std::enable_if_t<!std::is_same_v<V, float>>>
  static Tween Shake(V* value, float strength, double duration, int vibrato = 10, float randomness = 90.0f,
                     bool fadeOut = true) {
    return Shake(value, Uniform<V>(strength), duration, vibrato, randomness, fadeOut);
  }

  // Per-index animation (letters of a text, items of a list): `count` runs
  // of `durationEach` seconds, run i starting i * interval seconds after
  // the first, all with the tween's curve. `fn(i, eased)` is called when run
  // i changes: once for every index when it starts (with the curve's value
  // at 0), then for each run while it moves. Duration: (count - 1) *
  // interval + durationEach. A count <= 0 gives a tween that does nothing.
  static Tween Stagger(int count, double interval, double durationEach, std::function<void(int, float)> fn);

  // Calls `fn` after `delay` seconds (once; a tween of no duration).
  static Tween DelayedCall(double delay, std::function<void()> fn);

  // An empty sequence (tween.h); fill it, it plays from the next update.
  static Sequence NewSequence();

  // Advances every animation by one frame. Called once per frame by the
  // frame loop; a call from inside a callback is ignored.
  static void Update();

  // Kills every animation of `target` (inside sequences only the items of
  // that target), without callbacks, or completing them first. Returns how
  // many were killed. Safe from a destructor and from callbacks.
  static int Kill(const void* target, bool complete = false);
  // The same for one property of `target`.
  static int KillProperty(const void* target, int property, bool complete = false);
  // Kills every animation of `owner` (tween.h SetOwner).
  static int KillOwner(const void* owner, bool complete = false);
  // Kills everything (restarts and tests).
  static void KillAll(bool complete = false);

  // True while an animation of `target` (of `property`) is active and not complete.
  static bool IsTweening(const void* target);
  static bool IsTweening(const void* target, int property);
  // Active top-level animations (a sequence counts once).
  static std::size_t Count();
  // Something moves in the next update: an animation that is neither
  // paused, complete, held by its active query nor stopped by a time scale
  // of 0. The frame loop keeps drawing while this is true and may sleep
  // otherwise (a paused or held animation is started again in a frame).
  static bool AnyRunning();

  // The curve of tweens created without one; starts as OutQuad.
  static void SetDefaultEase(Ease ease);
  static Ease DefaultEase();

 private:
  static Tween Make(detail::TweenNode* node, double duration, Ease ease);
  static Tween Refuse(const char* why);
  template <typename V>
  static V Uniform(float s) {
    if constexpr (std::is_same_v<V, Vec2>) return {s, s};
    else if constexpr (std::is_same_v<V, Vec3>) return {s, s, s};
    else return V(s);
  }
};

}  // namespace engine
