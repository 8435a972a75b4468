/*
 * Adds a playing card to the announcement overlay, turns it over once the clip has loaded, and
 * rules out further card events on completion.
 */
#include "events/card_event.h"

#include "app/scene_names.h"
#include "audio/audio_manager.h"
#include "engine/ui/node_tweens.h"
#include "events/event_settings.h"
#include "events/random_event_info.h"
#include "ui/widgets/double_sided_image.h"

namespace spl {

using namespace engine;

CardEvent::CardEvent(Scene& s)
    : AnnouncementEvent(s, scenes::CardEvent, EventSettings::Current().cardHeadlineKey),
      card(Card::Add(picture, "Card")) {
  card.rectTransform.SetLocalScale({CARD_SCALE, CARD_SCALE});
}

ClipReference CardEvent::DrawClip() {
  AudioManager* audio = AudioManager::Instance();
  return audio ? audio->GetCardEventClip() : ClipReference();
}

// Runs just before the base starts the fade; the turn begins after 0.25 s and ends at 0.85 s.
void CardEvent::OnClipLoaded() {
  // Face down while the overlay fades in, then it turns over.
  DoRotateY(card.image.rectTransform, 180, 0.6).SetDelay(0.25).SetEase(Ease::InOutSine);
}

// The flag belongs to the class, not to a player, so one completion counts for everybody.
void CardEvent::Complete(Player&) { CardEventInfo::isAvailable = false; }

}  // namespace spl
