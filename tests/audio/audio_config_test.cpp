/*
 * Checks the shipped audio.json against the parser that makes an AudioManagerConfig of it, and
 * against the readers that screens use for their own clips. The tests start from Shipped(), which
 * reads the real file; the failure cases alter that JSON in memory and compare the parser's error
 * text. An edit to the shipped file can therefore break cases that rely on its keys or list
 * lengths.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "app/shared/config_reader.h"
#include "audio/audio_manager_config.h"
#include "audio/clip_config.h"

using namespace spl;
using nlohmann::json;

namespace {

const std::string kFile = std::string(SPL_SOURCE_DIR) + "/data/config/audio.json";

// A failed read is recorded as a test failure and yields an empty object, so callers still get
// JSON. ASSERT_TRUE can't stand here, as it needs a function that returns void.
json Shipped() {
  std::string error;
  auto root = ReadConfigFile(kFile, &error);
  EXPECT_TRUE(root) << error;
  return root ? *root : json::object();
}

}  // namespace

TEST(AudioConfig, TheShippedFileIsComplete) {
  std::string error;
  auto c = AudioManagerConfig::Parse(Shipped(), "audio.json", {.tutorialMiniGames = 4}, &error);
  ASSERT_TRUE(c) << error;
  // Consecutive mini-games must not share a loop, which takes at least two loops in each list.
  EXPECT_GE(c->preGameLoops.size(), 2u);
  EXPECT_GE(c->inGameLoops.size(), 2u);
  EXPECT_EQ(c->jokerEventClipsTutorial.size(), 3u);
  EXPECT_EQ(c->correctClipsTutorial.size(), 4u);
  EXPECT_TRUE(c->mainIntro.RuntimeKeyIsValid());
  EXPECT_FALSE(c->extraQuestionModerations.values.empty());
}

TEST(AudioConfig, AProblemIsReportedWithTheFileAndTheField) {
  struct Case {
    const char* name;
    std::function<void(json&)> breakIt;
    std::string message;
  };
  // Each edit makes one problem in an otherwise valid file. The shipped resultClips3First[1] holds
  // 4 clips, so erasing one leaves 3, which is neither 1 nor 4. The braced single string becomes a
  // JSON array of one, hence "holds 1".
  const std::vector<Case> cases = {
      {"missing pool", [](json& j) { j["AudioManager"].erase("correctClips"); },
       "audio.json: AudioManager.correctClips: is missing"},
      {"empty pool", [](json& j) { j["AudioManager"]["cardEventClips"] = json::array(); },
       "audio.json: AudioManager.cardEventClips: must hold at least 1 entries, holds 0"},
      {"a single pre-game loop",
       [](json& j) { j["Music"]["AudioManager"]["preGameLoops"] = {"Music/PreGame/01"}; },
       "audio.json: Music.AudioManager.preGameLoops: must hold at least 2 entries, holds 1"},
      {"a tutorial list one short", [](json& j) { j["AudioManager"]["instructionClips"].erase(3); },
       "audio.json: AudioManager.instructionClips: must hold exactly 4 entries, holds 3"},
      {"a collection for three colours", [](json& j) { j["AudioManager"]["resultClips3First"][1].erase(0); },
       "audio.json: AudioManager.resultClips3First[1]: must hold 1 clip (for everybody) or 4 (one per player "
       "colour), holds 3"},
      {"a joker collection without the veto", [](json& j) { j["AudioManager"]["jokerEventClips"][0].erase(2); },
       "audio.json: AudioManager.jokerEventClips[0]: must hold exactly 3 clips"},
      {"music in a voice field", [](json& j) { j["AudioManager"]["correctClips"][0] = "Music/MainLoop"; },
       "audio.json: AudioManager.correctClips[0]: must be an address beginning with \"Voice/\", found "
       "\"Music/MainLoop\""},
      {"a number for an address", [](json& j) { j["Sfx"]["AudioManager"]["correctSounds"][1] = 7; },
       "audio.json: Sfx.AudioManager.correctSounds[1]: must be a clip address (a text)"},
      {"no sound effects", [](json& j) { j.erase("Sfx"); }, "audio.json: Sfx: is missing"},
      {"a voice set without a clip",
       [](json& j) { j["AudioManager"]["extraQuestionModerations"][1].erase("result2Clip"); },
       "audio.json: AudioManager.extraQuestionModerations[1].result2Clip: is missing"},
      {"a tutorial voice set that is a list",
       [](json& j) { j["AudioManager"]["extraQuestionModerationTutorial"] = json::array(); },
       "audio.json: AudioManager.extraQuestionModerationTutorial: must be an object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reads the file afresh for each case, so no edit carries over into the next.
    json j = Shipped();
    c.breakIt(j);
    std::string error;
    EXPECT_FALSE(AudioManagerConfig::Parse(j, "audio.json", {.tutorialMiniGames = 4}, &error));
    // Compares the whole text, so a second problem added to the first would fail too.
    EXPECT_EQ(error, c.message);
  }
}

TEST(AudioConfig, ScreensReadTheirOwnClipsWithTheSameReaders) {
  const json j = Shipped();
  std::string error;
  const std::string file = "audio.json";
  ConfigReader r{file, &error};
  // Two address prefixes over one ConfigReader, whose ok flag and error text are checked once
  // after the last read.
  ClipConfig voice(r, "Voice/"), sfx(r, "Sfx/");
  // The last argument is the path of the enclosing object, which is empty at the top level.
  const json* setup = voice.Object(j, "PlayerSetup", "");
  ASSERT_TRUE(setup) << error;
  DaytimeAudioClipCollection d = voice.Daytime(*setup, "audioClips", "PlayerSetup");
  EXPECT_TRUE(d.nightClip.RuntimeKeyIsValid());
  const json* sounds = sfx.Object(j, "Sfx", "");
  ASSERT_TRUE(sounds);
  const json* trigger = sfx.Object(*sounds, "ButtonClickSoundTrigger", "Sfx");
  ASSERT_TRUE(trigger);
  EXPECT_EQ(sfx.Clip(*trigger, "audioClip", "Sfx.ButtonClickSoundTrigger").RuntimeKey(), "Sfx/Click/Button");
  EXPECT_TRUE(r.ok) << error;

  // Every address, once: voice, music and sound effects alike.
  const auto all = AllClipAddresses(j);
  EXPECT_EQ(std::count(all.begin(), all.end(), "Sfx/Solution/Correct/01"), 1);  // listed twice
  EXPECT_NE(std::find(all.begin(), all.end(), "Music/MainIntro"), all.end());
  EXPECT_NE(std::find(all.begin(), all.end(), d.morningClip.RuntimeKey()), all.end());
}
