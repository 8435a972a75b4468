// joker_event.h — "JokerEvent": the player gets back one of the jokers he
// has used. The picture is the joker's token in the player's colour
// (Picture/Marker, its symbol at Picture/Marker/Symbol); the headline names
// it ({1}, in capitals). Completing it removes the joker from the player's
// UsedJokers, so his next solo mini-game offers it again.
//
// Parameters (kept on the player for the interval): the joker, drawn
// uniformly among the used ones, and its line (AudioManager::GetJokerEventClip).
// Trace: `joker` (player, joker, "returned": true) when it is given back.
#pragma once
#include "events/announcement_event.h"
#include "events/event_badge.h"
#include "events/event_settings.h"

namespace spl {

class JokerEvent : public AnnouncementEvent {
 public:
  using JokerInfo = EventSettings::JokerInfo;

  struct Parameters {
    int jokerId = -1;
    engine::ClipReference audioClip;
  };

  explicit JokerEvent(engine::Scene& scene);

  EventBadge& marker;
  std::vector<JokerInfo> jokerInfos;  // by joker id
  int jokerId = -1;

 protected:
  void UseParameters(Player& p) override;
  engine::ClipReference DrawClip() override;
  void Init(const Player& p) override;
  void Complete(Player& p) override;
};

}  // namespace spl
