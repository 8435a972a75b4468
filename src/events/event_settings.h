// event_settings.h — what the random events leave to their scenes: the
// kinds the move screen offers and the texts of the event overlays.
//
// Read at start-up from data/config/events.json:
//
//   {"RandomEventTrigger": {"randomEvents": [
//      {"sceneName": "ExtraQuestionEvent", "info": "RandomEventInfo", "isAvailableInLastRound": true}, ...]},
//    "ExtraQuestionEvent": {"headlineLocalizationKey": "..."},
//    "ActionEvent": {...}, "CardEvent": {...},
//    "MoveEvent": {"headlineLocalizationKey": "...", "spaceCount": 3},
//    "JokerEvent": {"headlineLocalizationKey": "...", "jokerInfos": [{"localizationKey": "Joker.Name0"}, ...]}}
//
// `info` picks the availability rule (random_event_info.h). The check
// refuses an unknown scene or rule, a scene listed twice, a list without a
// kind that is always possible (flagged `isAvailableInLastRound` with the
// plain rule: so the draw never comes up empty by configuration), a missing
// headline, a space count outside 1..4 (the board's track), and a joker
// list that is not one entry per joker id — naming file and field.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "events/random_event_info.h"

namespace spl {

struct EventSettings {
  static constexpr int JOKER_COUNT = 3;
  static constexpr int MAX_MOVE_SPACES = 4;

  struct JokerInfo {
    std::string localizationKey;  // the joker's name
  };

  RandomEventInfoList randomEvents;  // offered by the move screen, in draw order
  std::string extraQuestionHeadlineKey;
  std::string actionHeadlineKey, cardHeadlineKey, moveHeadlineKey, jokerHeadlineKey;
  int moveSpaceCount = 3;            // the move event's highlighted targets
  std::vector<JokerInfo> jokerInfos;  // element i: joker id i

  static std::optional<EventSettings> Parse(const nlohmann::json& events, const std::string& file,
                                            std::string* error);
  static std::optional<EventSettings> LoadFolder(const std::string& configFolder, std::string* error);

  static const EventSettings& Current();
  static void Install(EventSettings settings);
};

}  // namespace spl
