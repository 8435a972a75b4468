// The game selection and the game splash, offline on the shipped content:
// the list with its notes and info panels, the road of an opened box
// straight to the splash, and where the splash and the close button lead.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <utility>

#include "content/screens/selection_settings.h"
#include "engine/ui/text.h"
#include "game/game_catalog.h"
#include "support/screen_app.h"
#include "support/stub_screens.h"

namespace {

using testsupport::RegisterStubScreen;
using testsupport::ScreenApp;

// A missing node and a node that is no text both give a marker with the path instead of a crash,
// so a failed comparison names the node that was looked for.
std::string TextOf(ScreenApp& app, const std::string& path) {
  auto* t = dynamic_cast<engine::Text*>(app.Find(path));
  return t ? t->GetText() : "<missing " + path + ">";
}

const char* kBox0 = "GameSelection/Screen/Content/List/Box0";

// The lowest and the highest y of a node on its canvas (y up).
std::pair<float, float> VerticalExtent(const engine::Node& n) {
  // Corner 0 supplies the lower edge and corner 1 the upper one, which holds for nodes that are
  // not rotated.
  engine::Vec2 corners[4];
  n.GetWorldCorners(corners);
  return {corners[0].y, corners[1].y};
}

}  // namespace

// Checks the list first, then opens and closes the info panel of each expansion. The list and a
// panel replace each other: while one is shown, the other must be hidden.
TEST(GameSelection, ListsEveryBoxAndOpensItsInfoPanel) {
  ScreenApp app({.offline = true, .firstScene = "GameSelection"});
  ASSERT_TRUE(app.WaitForScene("GameSelection"));
  // The base game is shipped and open; the expansions are not on the device.
  struct Box {
    std::string name;
    bool shipped;
  };
  // The order matters: the position in this array is the number in the node names, both for the
  // box and for its info panel.
  const Box boxes[] = {{"Grundspiel", true}, {"Welt & Wissen", false}, {"Familienrunde", false}, {"Für Kenner", false}};
  for (std::size_t i = 0; i < std::size(boxes); ++i) {
    const std::string box = "GameSelection/Screen/Content/List/Box" + std::to_string(i);
    EXPECT_EQ(TextOf(app, box + "/Texts/Name"), boxes[i].name);
    // A shipped box must have no note node at all, not merely a hidden one.
    if (boxes[i].shipped) EXPECT_EQ(app.Find(box + "/Texts/Note"), nullptr) << box;
    else EXPECT_EQ(TextOf(app, box + "/Texts/Note"), "Muss erst geladen werden");
    // Every box fits between the headline and the close button.
    engine::Node* card = app.Find(box);
    // Stops the test here, because the checks below dereference the card.
    ASSERT_NE(card, nullptr) << box;
    // With y pointing up, the card's lower edge must not lie below the upper edge of the close
    // button, and its upper edge must not pass the lower edge of the headline.
    EXPECT_GE(VerticalExtent(*card).first, VerticalExtent(*app.Find("GameSelection/Screen/Content/Close")).second) << box;
    EXPECT_LE(VerticalExtent(*card).second, VerticalExtent(*app.Find("GameSelection/Screen/Headline")).first) << box;
  }
  app.Screenshot("selection_list");

  // Each expansion's panel: its name, and its pictures load when it opens.
  for (std::size_t i = 1; i < std::size(boxes); ++i) {
    SCOPED_TRACE(boxes[i].name);
    const std::string info = "GameSelection/Screen/Info" + std::to_string(i);
    ASSERT_TRUE(app.Tap("GameSelection/Screen/Content/List/Box" + std::to_string(i) + "/Texts/Buttons/Info"));
    EXPECT_TRUE(app.IsShown(info));
    EXPECT_FALSE(app.IsShown("GameSelection/Screen/Content"));
    EXPECT_EQ(TextOf(app, info + "/Card/Column/Headline"), boxes[i].name);
    EXPECT_TRUE(app.IsShown(info + "/Card/Column/Images/Image0"));
    EXPECT_TRUE(app.IsShown(info + "/Card/Column/Images/Image1"));
    app.Screenshot(i == 1 ? "selection_info" : "selection_info_" + std::to_string(i));
    // Closing has to bring the list back, since the next round taps a button inside it.
    ASSERT_TRUE(app.Tap(info + "/Card/Column/Close"));
    EXPECT_FALSE(app.IsShown(info));
    EXPECT_TRUE(app.IsShown("GameSelection/Screen/Content"));
  }
}

// Follows the shipped box through the splash to the player setup, recording which scenes are left
// on the way.
TEST(GameSelection, AnOpenedBoxGoesStraightToTheSplashAndOnToThePlayerSetup) {
  RegisterStubScreen("PlayerSetup");
  ScreenApp app({.offline = true, .firstScene = "GameSelection"});
  ASSERT_TRUE(app.WaitForScene("GameSelection"));
  std::vector<std::string> unloaded;
  // Connected before the tap, so no scene change is missed. A download screen in between would
  // have been unloaded too and would appear as a second name.
  engine::Connection seen(engine::SceneManager::SceneUnloaded(), [&](const std::string& name) { unloaded.push_back(name); });
  ASSERT_TRUE(app.Tap(std::string(kBox0) + "/Texts/Buttons/Play"));
  ASSERT_TRUE(app.WaitForScene("GameSplash"));
  EXPECT_EQ(unloaded, std::vector<std::string>{"GameSelection"});  // no download screen on the way
  EXPECT_EQ(TextOf(app, "GameSplash/Screen/Card/Column/Headline"), "Grundspiel");
  // The extra text belongs to the tutorial's splash; the next but one test expects it to be shown
  // there.
  EXPECT_FALSE(app.IsShown("GameSplash/Screen/Card/Column/Text"));
  EXPECT_FALSE(app.Manager().IsTutorialEnabled);
  app.Screenshot("selection_splash");
  ASSERT_TRUE(app.Tap("GameSplash/Screen/Card/Column/Next"));
  ASSERT_TRUE(app.WaitForScene("PlayerSetup"));
  // Going on counts as a switch forwards, while the close button in the next test must count as
  // one backwards.
  EXPECT_TRUE(app.Manager().IsForwardsSwitch());
}

TEST(GameSelection, CloseGoesBackToTheDashboard) {
  RegisterStubScreen("Dashboard");
  ScreenApp app({.offline = true, .firstScene = "GameSelection"});
  ASSERT_TRUE(app.WaitForScene("GameSelection"));
  ASSERT_TRUE(app.Tap("GameSelection/Screen/Content/Close"));
  ASSERT_TRUE(app.WaitForScene("Dashboard"));
  EXPECT_FALSE(app.Manager().IsForwardsSwitch());
}

// Starts the game through the manager instead of tapping a box, so the splash comes up for the
// tutorial: its headline is "Proberunde" and not the name of the box. The stub takes the place of
// the screen the splash is to reach.
TEST(GameSplash, TutorialHeadlineAndTextAndAfterTheTutorialTheStartingPlayer) {
  RegisterStubScreen("StartingPlayer");
  ScreenApp app({.offline = true, .firstScene = "GameSelection"});
  ASSERT_TRUE(app.WaitForScene("GameSelection"));
  app.Manager().StartGame(true, spl::GameCatalog::Current().baseGame, false, nullptr);
  ASSERT_TRUE(app.WaitForScene("GameSplash"));
  EXPECT_EQ(TextOf(app, "GameSplash/Screen/Card/Column/Headline"), "Proberunde");
  EXPECT_TRUE(app.IsShown("GameSplash/Screen/Card/Column/Text"));
  app.Screenshot("selection_splash_tutorial");
  // A game that follows the tutorial keeps its players: no player setup.
  app.Manager().WasTutorialEnabled = true;
  // The splash also goes on by itself once the greeting has ended.
  ASSERT_TRUE(app.WaitForScene("StartingPlayer", 60));
}

// Each case changes one thing about a valid pair of files. A refused pair must give no settings
// and a message that leads to the file or entry at fault.
TEST(SelectionSettings, NamesTheFileAndTheFieldOfABadValue) {
  // A complete audio part, shared by the cases that are about the selection; the last case
  // replaces it with an empty section.
  const nlohmann::json audio = nlohmann::json::parse(R"({"GameSplash": {
      "audioClips": {"morningClip": "Voice/a", "noonClip": "Voice/b", "afternoonClip": "Voice/c",
                     "eveningClip": "Voice/d", "nightClip": "Voice/e"},
      "tutorialAudioClip": "Voice/f"}})");
  // The known content sets. The second case shows that each of them needs an entry, the fourth
  // that an entry for any other is refused.
  const std::vector<std::string> ids = {"", "x"};
  // Wraps the entries, joined by commas, in the surrounding JSON, so that each case spells out
  // nothing but its list.
  auto displays = [](const char* entries) {
    return nlohmann::json::parse(std::string(R"({"GameSelection": {"gameDisplays": [)") + entries + "]}}");
  };
  const char* base = R"({"expansion": "", "descriptionLocalizationKey": "K", "infoImages": []})";
  const char* x = R"({"expansion": "x", "descriptionLocalizationKey": "K", "infoImages": ["P"]})";
  struct Case {
    nlohmann::json selection;
    nlohmann::json audio;
    const char* message;  // empty: accepted
  };
  // Indices in the messages count from 0: with the entries base, x, x the repeated one is
  // gameDisplays[2]. In the case with "y" the set "x" has no entry either, yet the message has to
  // name "y" at index 1.
  const Case cases[] = {
      {displays((std::string(base) + "," + x).c_str()), audio, ""},
      {displays(base), audio, "selection.json: GameSelection.gameDisplays: the content set \"x\" has no entry"},
      {displays((std::string(base) + "," + x + "," + x).c_str()), audio, "gameDisplays[2].expansion: \"x\" is offered twice"},
      {displays((std::string(base) + "," + R"({"expansion": "y", "descriptionLocalizationKey": "K", "infoImages": []})").c_str()),
       audio, "gameDisplays[1].expansion: \"y\" is no content set"},
      {displays((std::string(base) + "," + x).c_str()), nlohmann::json::parse(R"({"GameSplash": {}})"),
       "audio.json: GameSplash.audioClips"},
  };
  for (const Case& c : cases) {
    std::string error;
    // Failure is reported in two ways, by an empty result and by the text in error, and both are
    // checked below.
    auto s = spl::SelectionSettings::Parse(c.selection, "selection.json", c.audio, "audio.json", ids, &error);
    if (!*c.message) {
      ASSERT_TRUE(s) << error;
      EXPECT_EQ(s->gameDisplays.size(), 2u);
      // The clip comes from the audio file and the displays from the selection file, so this shows
      // that both ended up in the same settings.
      EXPECT_EQ(s->tutorialAudioClip.RuntimeKey(), "Voice/f");
    } else {
      EXPECT_FALSE(s);
      // Only a part of the message has to match, so the wording around it can change without
      // breaking the test.
      EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
  }
}
