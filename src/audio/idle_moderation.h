// idle_moderation.h — a spoken reminder when nobody touches the screen.
//
// Screens that wait for the players (player setup, seat selection, the
// starting-player question) own one. `Play(initialDelay)` starts the
// reminder routine; the screen passes the length of its own spoken
// introduction, so the reminder never talks over it:
//   1. wait `initialDelay` seconds (game time);
//   2. wait until nobody has touched anything for `delay` seconds
//      (WaitForSecondsIdle: every key, button or touch starts the period anew);
//   3. load one uniformly random clip of `clips` into a new audio sequence
//      and play it at once.
// The reminder is spoken at most once per Play (a new Play starts over).
// `FadeOut()` — the screen calls it when it leaves — cancels the routine
// wherever it is and fades out (and destroys the sources of) a reminder
// that is already loaded; it returns no animation when none was loaded.
//
// States: idle -> waiting for the introduction -> waiting for inactivity ->
// loading -> speaking -> done; FadeOut returns to idle from any of them.
// The routine runs on the object's own task runner, so it ends with the
// object (and with the screen that owns it). An empty `clips` list speaks
// nothing.
#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "audio/audio_sequence.h"
#include "engine/anim/tweens.h"
#include "engine/assets/asset_reference.h"
#include "engine/core/task.h"

namespace spl {

class IdleModeration {
 public:
  double delay = 10;                         // seconds without input before the reminder
  std::vector<engine::ClipReference> clips;  // the reminders
  std::unique_ptr<AudioSequence> audioSequence;  // the reminder's sequence; none until one is loaded

  IdleModeration() = default;
  explicit IdleModeration(std::vector<engine::ClipReference> reminders) : clips(std::move(reminders)) {}

  void Play(double initialDelay);
  std::optional<engine::Sequence> FadeOut();

  // True from Play until the reminder has been started or FadeOut.
  bool IsWaiting() const { return routine_.IsRunning(); }

 private:
  engine::Task<> Remind(double initialDelay);

  engine::TaskHandle routine_;
  engine::TaskRunner tasks_;  // last: its routine dies before the fields it uses
};

}  // namespace spl
