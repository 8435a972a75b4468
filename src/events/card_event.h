// card_event.h — "CardEvent": the moderator tells the player which card to
// take. A playing card turns face up as the overlay shows (Picture/Card).
// Completing it clears CardEventInfo::isAvailable: no card event again in
// this game.
#pragma once
#include "events/announcement_event.h"
#include "flow/board_pieces.h"

namespace spl {

class CardEvent : public AnnouncementEvent {
 public:
  static constexpr float CARD_SCALE = 1.6f;
  explicit CardEvent(engine::Scene& scene);

  Card card;

 protected:
  engine::ClipReference DrawClip() override;
  void OnClipLoaded() override;
  void Complete(Player& p) override;
};

}  // namespace spl
