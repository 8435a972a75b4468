// announcement_event.h — the frame of the four short random events
// ("ActionEvent", "CardEvent", "MoveEvent", "JokerEvent"): an overlay over
// the move screen that names the player, shows a picture and plays the
// moderator's line, which also stands on the card as text.
//
//   class CardEvent : public AnnouncementEvent {
//    public:
//     explicit CardEvent(engine::Scene& scene) : AnnouncementEvent(scene, "CardEvent", headlineKey) { ...picture... }
//     engine::ClipReference DrawClip() override { return audio->GetCardEventClip(); }
//     void Complete(Player& p) override { CardEventInfo::isAvailable = false; }
//   };
//   RegisterStartedScreen<CardEvent>("CardEvent");   // app/screen_registry.h
//
// The screen (node paths from the scene's canvas):
//   <Scene>/Screen                  the whole overlay (`canvasGroup`)
//   <Scene>/Screen/Card/Column/Headline   the headline, {0} the player's name
//   <Scene>/Screen/Card/Column/Picture    the kind's picture
//   <Scene>/Screen/Card/Column/Line       the moderator's words
//   <Scene>/Screen/Buttons/Next     done: completes the event and closes
//   <Scene>/Screen/Buttons/Cancel   closes; the buzzer stays for this interval
//
// Start: the active player's stored parameters are reused (a cancelled and
// reopened event repeats itself), else drawn (`DrawParameters`) and stored;
// the clip loads, then it plays and the overlay fades in (0.25 s).
// Next: HasTriggeredRandomEvent, the kind's `Complete`, Hide. Cancel: Hide.
// Hide: the voice fades, the overlay fades out, the scene unloads (the move
// screen comes back, random_event_trigger.h). The second tap on either
// button is nothing.
//
// The moderator's words are the localization row "Event.Line." + the clip's
// address after "Voice/Event/", '/' read as '.' (LineKey).
#pragma once
#include <any>
#include <string>

#include "audio/audio_sequence.h"
#include "content/localized_text.h"
#include "engine/assets/asset_reference.h"
#include "engine/core/task.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/node.h"
#include "engine/ui/text.h"
#include "game/player.h"

namespace spl {

class AnnouncementEvent {
 public:
  // Builds the overlay on a canvas named `sceneName`, hidden.
  AnnouncementEvent(engine::Scene& scene, const std::string& sceneName, const std::string& headlineKey);
  virtual ~AnnouncementEvent() = default;
  AnnouncementEvent(const AnnouncementEvent&) = delete;
  AnnouncementEvent& operator=(const AnnouncementEvent&) = delete;

  engine::Scene& scene;
  engine::Node& canvasGroup;
  engine::Text& headline;
  LocalizedText& text;       // the headline's key and arguments
  engine::Node& picture;     // 840 x 600, filled by the kind
  engine::Text& line;
  engine::Button& nextButton;
  engine::Button& cancelButton;
  AudioSequence audioSequence;
  PlayerPtr player;           // the active player when the overlay started
  engine::ClipReference clip;  // this interval's line for the player

  engine::Task<> Start();
  void OnNextClick();
  void OnCancelClick();
  void Hide();

  // "Event.Line.Action.01" for "Voice/Event/Action/01" ("" for another address).
  static std::string LineKey(const engine::ClipReference& clip);

  struct Parts;  // the built nodes

 protected:
  // What a kind stores on the player for the interval: reuse it when it is
  // there (it is this kind's: the kind stays the player's for the interval),
  // else draw it. Sets `clip`. The plain kinds keep the bare clip.
  virtual void UseParameters(Player& p);
  virtual engine::ClipReference DrawClip() = 0;
  // The headline's arguments ({0} is the name) and the picture, for `p`.
  virtual void Init(const Player& p);
  // Just before the line plays (the clip has loaded).
  virtual void OnClipLoaded() {}
  // The kind's effect of completing it.
  virtual void Complete(Player&) {}

 private:
  AnnouncementEvent(engine::Scene& scene, Parts&& parts);
  bool closing_ = false;
};

}  // namespace spl
