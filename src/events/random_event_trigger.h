// random_event_trigger.h — the players' buzzers on the move screen, and the
// draw of a random event when one is tapped.
//
//   RandomEventTrigger& trigger = scene.Make<RandomEventTrigger>(scene, buzzers, screen, kinds);
//   trigger.RandomEventTriggered.Connect([this] { voice.FadeOut(false); });
//
// Start: the buzzer layer is turned to the table (UpdateRotation), the
// voice pools of the events are shuffled, and every player who has not
// completed an event in this interval gets a buzzer at his seat
// (`<container>/Buzzer<player index>`, seat_buzzer.h).
//
// A tap on a buzzer: the player becomes the active player, the screen turns
// towards him (when automatic rotation is on), the host screen fades out
// and RandomEventTriggered is raised at once. When the fade is done: a
// player without a kind in this interval draws one among the available
// ones (random_event_info.h) and keeps it for the interval; the kind's
// overlay loads on top (GameManager::LoadScene). Trace: `event` (player,
// kind: the overlay's scene name, again: a reopened kind).
// With nothing to draw the host screen comes back at once without that
// buzzer (nothing can become possible for him in this interval).
//
// When the overlay unloads, the buzzer of a player who completed his event
// goes for the rest of the interval; the layer is turned again and the host
// screen fades back in. The unload of any other scene changes nothing.
//
// UpdateRotation: the layer is upright in the game's default orientation
// and turned by 180 degrees in the other, so the buzzers stay at the seats
// when the picture turns towards a player across the table.
#pragma once
#include <vector>

#include "engine/anim/tween.h"
#include "engine/core/signal.h"
#include "engine/core/task.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/node.h"
#include "events/random_event_info.h"
#include "game/player.h"

namespace spl {

class RandomEventTrigger {
 public:
  RandomEventTrigger(engine::Scene& scene, engine::Node& playerBuzzerContainer, engine::Node& sceneCanvasGroup,
                     RandomEventInfoList randomEvents);
  RandomEventTrigger(const RandomEventTrigger&) = delete;
  RandomEventTrigger& operator=(const RandomEventTrigger&) = delete;

  engine::Signal<> RandomEventTriggered;
  engine::Node& playerBuzzerContainer;
  engine::Node& sceneCanvasGroup;
  RandomEventInfoList randomEvents;
  engine::Button* activePlayerBuzzer = nullptr;

  void OnPlayerBuzzerClick(engine::Button& playerBuzzer, const PlayerPtr& player);
  void OnSceneUnloaded(const std::string& scene);
  void UpdateRotation();

 private:
  engine::Task<> LoadEventAfter(engine::Tween fade, PlayerPtr player);
  void LoadEvent(const PlayerPtr& player);

  engine::Scene& scene_;
  engine::Connection sceneUnloaded_;
  bool busy_ = false;  // a tap is being handled or an overlay is open
};

// Makes the move screen offer the configured kinds (EventSettings), unless
// its hook is taken already.
void InstallRandomEventTrigger();

}  // namespace spl
