/*
 * Puts a buzzer at each seat that still has an event open and takes a tap through fade, draw and
 * overlay back to the host screen. OnPlayerBuzzerClick sets `busy_` and starts LoadEventAfter,
 * which calls LoadEvent once the fade is done; OnSceneUnloaded then ends the round. `busy_` and
 * `activePlayerBuzzer` carry the state between these steps.
 */
#include "events/random_event_trigger.h"

#include "app/game_manager.h"
#include "app/shared/ui_fades.h"
#include "app/ui_layout.h"
#include "audio/audio_manager.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/scene/scene_manager.h"
#include "events/event_settings.h"
#include "events/seat_buzzer.h"
#include "flow/move.h"

namespace spl {

using namespace engine;

RandomEventTrigger::RandomEventTrigger(Scene& scene, Node& container, Node& canvasGroup, RandomEventInfoList kinds)
    : playerBuzzerContainer(container),
      sceneCanvasGroup(canvasGroup),
      randomEvents(std::move(kinds)),
      scene_(scene),
      sceneUnloaded_(SceneManager::SceneUnloaded(), [this](const std::string& name) { OnSceneUnloaded(name); }) {
  UpdateRotation();
  if (AudioManager* audio = AudioManager::Instance()) audio->ShuffleRandomEventClips();
  GameManager* manager = GameManager::Instance();
  if (!manager) return;
  for (const PlayerPtr& player : manager->Players()) {
    if (player->HasTriggeredRandomEvent) continue;
    Button& buzzer = SeatBuzzer::Add(playerBuzzerContainer, "Buzzer" + std::to_string(player->Index), *player);
    SeatBuzzer::Place(buzzer, player->AnchorInfo);
    // `player` is captured by value because the loop variable is gone by the time of a tap; the
    // buzzer is captured by reference and must still exist then.
    buzzer.onClick.Connect([this, &buzzer, player] { OnPlayerBuzzerClick(buzzer, player); });
  }
}

void RandomEventTrigger::UpdateRotation() { Layout::KeepAtSeats(playerBuzzerContainer); }

void RandomEventTrigger::OnPlayerBuzzerClick(Button& playerBuzzer, const PlayerPtr& player) {
  GameManager* manager = GameManager::Instance();
  // Drops further taps, on this buzzer or another, until the current round has cleared `busy_`.
  if (busy_ || !manager || !player) return;
  busy_ = true;
  activePlayerBuzzer = &playerBuzzer;
  manager->SetActivePlayer(player);
  Layout::SetScreenOrientation(*player);
  Tween fade = Fades::Hide(sceneCanvasGroup);
  RandomEventTriggered.Emit();
  scene_.Tasks().Start(LoadEventAfter(fade, player));
}

// `player` is taken by value so that the coroutine holds its own copy: OnPlayerBuzzerClick returns
// while the fade is still running, and a reference could dangle.
Task<> RandomEventTrigger::LoadEventAfter(Tween fade, PlayerPtr player) {
  co_await fade;
  LoadEvent(player);
}

void RandomEventTrigger::LoadEvent(const PlayerPtr& player) {
  GameManager* manager = GameManager::Instance();
  // Read before the draw, since afterwards the pointer is set in both cases and a reopened kind
  // would look like a new one.
  const bool again = player->RandomEventInfo != nullptr;
  if (!again) player->RandomEventInfo = DrawRandomEvent(randomEvents, *player, *manager);
  if (!player->RandomEventInfo) {
    // Nothing can become possible for this player before the next mini-game.
    Log::Warning("RandomEventTrigger: no event kind is available for " + player->Name);
    if (activePlayerBuzzer) activePlayerBuzzer->SetActive(false);
    UpdateRotation();
    Fades::Show(sceneCanvasGroup);
    busy_ = false;
    return;
  }
  Trace::Emit("event", {{"player", player->Id}, {"kind", player->RandomEventInfo->sceneName}, {"again", again}});
  manager->LoadScene(player->RandomEventInfo->sceneName);
}

void RandomEventTrigger::OnSceneUnloaded(const std::string& name) {
  const GameManager* manager = GameManager::Instance();
  const PlayerPtr player = manager ? manager->ActivePlayer() : nullptr;
  if (!busy_ || !player || !player->RandomEventInfo || name != player->RandomEventInfo->sceneName) return;
  // A player who left the overlay without completing the event keeps his buzzer, and his next tap
  // reopens the same kind.
  if (player->HasTriggeredRandomEvent && activePlayerBuzzer) activePlayerBuzzer->SetActive(false);
  UpdateRotation();
  Fades::Show(sceneCanvasGroup);
  busy_ = false;
}

void InstallRandomEventTrigger() {
  // The hook is the same for every app of a run; one set already (a test's
  // stand-in for the trigger) stays.
  if (Move::randomEventTrigger) return;
  // The returned signal is a member of the trigger made here, so the pointer is good only as long
  // as that trigger lives.
  Move::randomEventTrigger = [](Scene& scene, Node& container, Node& canvasGroup) -> Signal<>* {
    auto& trigger = scene.Make<RandomEventTrigger>(scene, container, canvasGroup, EventSettings::Current().randomEvents);
    return &trigger.RandomEventTriggered;
  };
}

}  // namespace spl
