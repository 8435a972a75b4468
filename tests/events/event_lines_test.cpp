// Every line the short events can speak also stands on their card: each
// clip of their pools (and of the tutorial's fixed choices) has its row in
// the events' texts.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "audio/audio_manager_config.h"
#include "engine/text/table_reader.h"
#include "events/announcement_event.h"

using namespace spl;

// Flattens every clip pool of the audio configuration into one list, asks
// AnnouncementEvent::LineKey for each clip's text key, and looks that key up among the rows of
// events.csv.
TEST(EventLines, EveryLineOfTheShortEventsHasItsText) {
  std::string error;
  auto config = AudioManagerConfig::LoadFile(std::string(SPL_SOURCE_DIR) + "/data/config/audio.json", {}, &error);
  ASSERT_TRUE(config) << error;
  std::ifstream file(std::string(SPL_SOURCE_DIR) + "/content/localization/events.csv");
  std::stringstream text;
  text << file.rdbuf();
  std::set<std::string> keys;
  // A row whose second column is empty is left out, so a key with a blank text fails just like a
  // missing one.
  for (const auto& row : engine::ReadTable(text.str()).rows)
    if (row.size() >= 2 && !row[1].empty()) keys.insert(row[0]);

  std::vector<engine::ClipReference> clips;
  for (const auto* pool : {&config->actionEventClips, &config->cardEventClips, &config->moveEventClips})
    clips.insert(clips.end(), pool->values.begin(), pool->values.end());
  for (const auto& jokers : config->jokerEventClips.values)
    for (int id = 0; id < 3; ++id) clips.push_back(jokers.At(id));
  clips.insert(clips.end(), {config->actionEventClipTutorial, config->cardEventClipTutorial, config->moveEventClipTutorial});
  clips.insert(clips.end(), config->jokerEventClipsTutorial.begin(), config->jokerEventClipsTutorial.end());
  // Guards against an almost empty configuration, with which the loop below would pass having
  // checked next to nothing.
  ASSERT_GT(clips.size(), 20u);
  for (const auto& clip : clips) {
    const std::string key = AnnouncementEvent::LineKey(clip);
    // A clip without a key ends the test, while a missing text is only noted, so one run lists
    // several gaps.
    ASSERT_FALSE(key.empty()) << clip.RuntimeKey() << " is not an event line";
    EXPECT_TRUE(keys.count(key)) << key << " (for " << clip.RuntimeKey() << ") has no text";
  }
}
