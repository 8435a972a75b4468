/*
 * Turns the events configuration into an EventSettings value, or into an error and no value.
 * LoadFolder reads the file and hands it to Parse, which passes one ConfigReader through the
 * helpers; its `ok` flag gathers their failures and decides at the end whether the value is
 * returned. A parsed value takes effect only through Install, which replaces the single instance
 * that Current returns.
 */
#include "events/event_settings.h"

#include <algorithm>
#include <memory>

#include "app/scene_names.h"
#include "app/shared/config_reader.h"

namespace spl {

namespace {
using json = nlohmann::json;

// Built on first use with the struct's defaults, so until Install runs Current gives empty
// headline keys, no event kinds and a move count of 3.
EventSettings& Installed() {
  static EventSettings settings;
  return settings;
}

const char* const SCENES[] = {scenes::ExtraQuestionEvent, scenes::ActionEvent, scenes::CardEvent, scenes::JokerEvent,
                              scenes::MoveEvent};

// Makes a new object for each call, since ReadKinds writes the scene name and last-round flag into
// it. An unknown rule gives null, which ReadKinds reports under the entry's path.
std::shared_ptr<RandomEventInfo> MakeInfo(const std::string& rule) {
  if (rule == "RandomEventInfo") return std::make_shared<RandomEventInfo>();
  if (rule == "CardEventInfo") return std::make_shared<CardEventInfo>();
  if (rule == "JokerEventInfo") return std::make_shared<JokerEventInfo>();
  return nullptr;
}

// Null covers both a member that was not found and one that is not an object, so callers need to
// test just the pointer.
const json* Object(ConfigReader& r, const json& root, const char* name) {
  const json* o = r.Member(root, name, "events", true);
  if (o && !o->is_object()) {
    r.Fail(name, "must be an object");
    return nullptr;
  }
  return o;
}

std::string Headline(ConfigReader& r, const json& root, const char* name) {
  const json* o = Object(r, root, name);
  return o ? r.String(*o, "headlineLocalizationKey", name) : std::string();
}

void ReadKinds(ConfigReader& r, const json& root, EventSettings& s) {
  const json* trigger = Object(r, root, "RandomEventTrigger");
  const json* list = trigger ? r.Member(*trigger, "randomEvents", "RandomEventTrigger", true) : nullptr;
  if (!list) return;
  if (!list->is_array() || list->empty()) {
    r.Fail("RandomEventTrigger.randomEvents", "must be a list of event kinds");
    return;
  }
  bool alwaysPossible = false;
  for (std::size_t i = 0; r.ok && i < list->size(); ++i) {
    const std::string where = "RandomEventTrigger.randomEvents[" + std::to_string(i) + "]";
    const json& entry = (*list)[i];
    const std::string scene = r.String(entry, "sceneName", where);
    const std::string rule = r.String(entry, "info", where);
    const bool lastRound = r.Bool(entry, "isAvailableInLastRound", where);
    if (!r.ok) break;
    if (std::none_of(std::begin(SCENES), std::end(SCENES), [&](const char* known) { return scene == known; })) {
      r.Fail(where + ".sceneName", "is not an event scene");
      break;
    }
    if (std::any_of(s.randomEvents.begin(), s.randomEvents.end(),
                    [&](const auto& k) { return k->sceneName == scene; })) {
      r.Fail(where + ".sceneName", "is listed twice");
      break;
    }
    auto info = MakeInfo(rule);
    if (!info) {
      r.Fail(where + ".info", "must be RandomEventInfo, CardEventInfo or JokerEventInfo");
      break;
    }
    info->sceneName = scene;
    info->isAvailableInLastRound = lastRound;
    // One suitable entry is enough. A CardEventInfo entry with the last-round flag leaves this
    // false; a RandomEventInfo entry with the flag makes it true for the rest of the loop.
    alwaysPossible = alwaysPossible || (lastRound && rule == "RandomEventInfo");
    s.randomEvents.push_back(std::move(info));
  }
  // Skipped after an earlier failure, because the list was then not read to its end.
  if (r.ok && !alwaysPossible)
    r.Fail("RandomEventTrigger.randomEvents",
           "needs a kind with \"isAvailableInLastRound\" and the rule RandomEventInfo, so a draw never comes up empty");
}

void ReadJokers(ConfigReader& r, const json& joker, EventSettings& s) {
  const json* list = r.Member(joker, "jokerInfos", "JokerEvent", true);
  if (!list) return;
  if (!list->is_array() || list->size() != EventSettings::JOKER_COUNT) {
    r.Fail("JokerEvent.jokerInfos", "must list the " + std::to_string(EventSettings::JOKER_COUNT) + " jokers by id");
    return;
  }
  for (std::size_t i = 0; r.ok && i < list->size(); ++i)
    s.jokerInfos.push_back({r.String((*list)[i], "localizationKey", "JokerEvent.jokerInfos[" + std::to_string(i) + "]")});
}
}  // namespace

// Fills a local value, so a failed parse leaves the installed settings as they were. Later
// sections are still read after a failure, and the final test of `r.ok` discards whatever was
// filled in.
std::optional<EventSettings> EventSettings::Parse(const json& events, const std::string& file, std::string* error) {
  EventSettings s;
  ConfigReader r{file, error};
  if (!events.is_object()) {
    r.Fail("events", "must be an object");
    return std::nullopt;
  }
  ReadKinds(r, events, s);
  s.extraQuestionHeadlineKey = Headline(r, events, "ExtraQuestionEvent");
  s.actionHeadlineKey = Headline(r, events, "ActionEvent");
  s.cardHeadlineKey = Headline(r, events, "CardEvent");
  s.moveHeadlineKey = Headline(r, events, "MoveEvent");
  if (const json* move = Object(r, events, "MoveEvent"))
    s.moveSpaceCount = r.Int(*move, "spaceCount", "MoveEvent", 1, MAX_MOVE_SPACES);
  s.jokerHeadlineKey = Headline(r, events, "JokerEvent");
  if (const json* joker = Object(r, events, "JokerEvent")) ReadJokers(r, *joker, s);
  if (!r.ok) return std::nullopt;
  return s;
}

std::optional<EventSettings> EventSettings::LoadFolder(const std::string& configFolder, std::string* error) {
  const std::string file = configFolder + "/events.json";
  auto events = ReadConfigFile(file, error);
  if (!events) return std::nullopt;
  return Parse(*events, file, error);
}

const EventSettings& EventSettings::Current() { return Installed(); }
// Moves into the same static object, so a reference kept from Current stays valid but shows the
// new values from then on.
void EventSettings::Install(EventSettings settings) { Installed() = std::move(settings); }

}  // namespace spl
