/*
 * Fills the shared announcement overlay with a piece of the board and the active player's badge.
 * The base class runs the sequence and calls DrawClip only when no clip is stored for the player,
 * then Init.
 */
#include "events/action_event.h"

#include "app/scene_names.h"
#include "audio/audio_manager.h"
#include "engine/ui/ui.h"
#include "events/event_badge.h"
#include "events/event_settings.h"

namespace spl {

using namespace engine;

ActionEvent::ActionEvent(Scene& s)
    : AnnouncementEvent(s, scenes::ActionEvent, EventSettings::Current().actionHeadlineKey),
      gameBoardPart(MoveGameBoardPart::Add(picture, "GameBoardPart", 560)),
      playerMarker(EventBadge::Add(picture, "PlayerMarker", 170).rectTransform) {
  ui::Ref<Node>(playerMarker).At(ui::Anchor::TopLeft, {40, -10});
}

ClipReference ActionEvent::DrawClip() {
  AudioManager* audio = AudioManager::Instance();
  return audio ? audio->GetActionEventClip() : ClipReference();
}

void ActionEvent::Init(const Player& p) {
  AnnouncementEvent::Init(p);
  gameBoardPart.Init(p);
  // The marker is held as a plain node, so its badge component has to be looked up again here.
  if (auto* badge = playerMarker.GetComponent<EventBadge>()) badge->Init(p.Id);
}

}  // namespace spl
