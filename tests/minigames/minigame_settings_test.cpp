// The mini-games' and jokers' settings: the shipped files read, and a bad
// value stops the start with the file and the field in the message.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "events/joker_settings.h"
#include "minigames/minigame_settings.h"

using namespace spl;
using json = nlohmann::json;

namespace {
// Reads from the source tree, not the working directory. A file that cannot be opened leaves the
// text empty, so json::parse throws and the test fails here.
json Read(const std::string& name) {
  std::ifstream in(std::string(SPL_SOURCE_DIR) + "/data/config/" + name);
  std::stringstream s;
  s << in.rdbuf();
  return json::parse(s.str());
}
}  // namespace

TEST(MiniGameSettings, TheShippedFilesReadAndABadValueNamesItsField) {
  const json settings = Read("minigames.json"), audio = Read("audio.json");
  std::string error;
  // Both names are passed in because the messages begin with them, which is how the cases below
  // tell the two documents apart.
  auto shipped = MiniGameSettings::Parse(settings, "minigames.json", audio, "audio.json", &error);
  ASSERT_TRUE(shipped) << error;
  EXPECT_EQ(shipped->estimateIt.playerClips.size(), 4u);
  EXPECT_EQ(shipped->pinIt.playerClips.size(), 4u);
  EXPECT_FALSE(shipped->seeItSolutionClipsShort.empty());
  ASSERT_TRUE(JokerSettings::Parse(audio, "audio.json", &error)) << error;

  // One spoiler gets both documents, so a single table can break either and leave the other as
  // shipped.
  struct Case {
    const char* field;  // expected in the message
    std::function<void(json& settings, json& audio)> spoil;
  };
  // The cases cover a missing key, a zero, an emptied list and a value of another type. The text
  // is matched as a substring, so "EstimateIt.resultModeration" also accepts a message that names
  // introClips below it.
  for (const Case& c : {
           Case{"minigames.json: Quiz.answerEnumerations", [](json& s, json&) { s["Quiz"]["answerEnumerations"] = {"A", "B"}; }},
           Case{"minigames.json: EstimateIt.stepCount", [](json& s, json&) { s["EstimateIt"]["stepCount"] = 0; }},
           Case{"minigames.json: OrderIt.hintDelay", [](json& s, json&) { s["OrderIt"].erase("hintDelay"); }},
           Case{"audio.json: EstimateIt.instructionsClip", [](json&, json& a) { a["EstimateIt"].erase("instructionsClip"); }},
           Case{"audio.json: EstimateIt.resultModeration", [](json&, json& a) { a["EstimateIt"]["resultModeration"]["introClips"] = 3; }},
           Case{"minigames.json: PinIt.maxScale", [](json& s, json&) { s["PinIt"]["maxScale"] = 0; }},
           Case{"audio.json: PinIt.resultModerationTutorial.rank2Clip3", [](json&, json& a) { a["PinIt"]["resultModerationTutorial"].erase("rank2Clip3"); }},
           Case{"audio.json: SeeIt.solutionClipsShort", [](json&, json& a) { a["SeeIt"]["solutionClipsShort"] = json::array(); }},
       }) {
    // Fresh copies keep each case to one fault; otherwise an earlier one could be reported
    // instead.
    json s = settings, a = audio;
    c.spoil(s, a);
    // Without this, the message of the previous case could satisfy the search below.
    error.clear();
    EXPECT_FALSE(MiniGameSettings::Parse(s, "minigames.json", a, "audio.json", &error)) << c.field;
    EXPECT_NE(error.find(c.field), std::string::npos) << error;
  }
}

// Swapping the first two dialogs must be reported at index 0, the first place whose id no longer
// fits. Erasing the third leaves no entry to point at, so only the list's name is expected.
TEST(JokerSettings, TheDialogsMustBeOrderedByJokerIdAndHaveAVoice) {
  const json audio = Read("audio.json");
  struct Case {
    const char* field;
    std::function<void(json&)> spoil;
  };
  for (const Case& c : {
           Case{"JokerDialog[0].jokerId", [](json& a) { std::swap(a["JokerDialog"][0], a["JokerDialog"][1]); }},
           Case{"JokerDialog[2].moderations", [](json& a) { a["JokerDialog"][2]["moderations"] = json::array(); }},
           Case{"JokerDialog", [](json& a) { a["JokerDialog"].erase(2); }},
           Case{"JokerDialog[1].moderationTutorial.clip2", [](json& a) { a["JokerDialog"][1]["moderationTutorial"]["clip2"] = "Sfx/X"; }},
       }) {
    json a = audio;
    c.spoil(a);
    std::string error;
    EXPECT_FALSE(JokerSettings::Parse(a, "audio.json", &error)) << c.field;
    EXPECT_NE(error.find(c.field), std::string::npos) << error;
  }
}
