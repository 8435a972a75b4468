// The screens between the mini-games, driven through taps in the whole app:
// where each leads, what the moderator says, what the players see.
#include <gtest/gtest.h>

#include "app/global_ui.h"
#include "engine/core/trace.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "flow/board_settings.h"
#include "flow/move.h"
#include "flow/phase_end.h"
#include "minigames/score_display_group.h"
#include "support/game_screens.h"
#include "support/stub_screens.h"
#include "ui/player_pieces.h"

using namespace spl;
using testsupport::ScreenApp;

namespace {

// Every trace line while the object lives.
struct Traced {
  // The listener holds this object's address, so the object must stay where it is until the
  // destructor has taken the listener out again.
  Traced() {
    engine::Trace::SetListener([this](const nlohmann::json& line) { lines.push_back(line); });
  }
  ~Traced() { engine::Trace::SetListener(nullptr); }
  // The addresses of the voice clips that sounded (clips of a sequence).
  std::vector<std::string> Voice() const {
    // Returned in the order they sounded. The event name is tested first, because reading a key
    // from a const json needs the key to be there, and only clip lines are asked for seq and
    // address.
    std::vector<std::string> out;
    for (const auto& l : lines)
      if (l["ev"] == "audio.clip" && !l["seq"].is_null()) out.push_back(l["address"]);
    return out;
  }
  int Loads(const std::string& scene) const {
    int n = 0;
    for (const auto& l : lines) n += l["ev"] == "scene.load" && l["scene"] == scene;
    return n;
  }
  // A line without the field counts as "" and does not match a real value. The field must hold
  // text where it exists: value() throws when the stored type cannot be converted to a string.
  bool Has(const std::string& ev, const std::string& field, const std::string& value) const {
    for (const auto& l : lines)
      if (l["ev"] == ev && l.value(field, "") == value) return true;
    return false;
  }
  std::vector<nlohmann::json> lines;
};

// A missing node and a node that is not a Text both give the placeholder, so a failed comparison
// prints the path that was wrong.
std::string TextOf(ScreenApp& app, const std::string& path) {
  auto* t = dynamic_cast<engine::Text*>(app.Find(path));
  return t ? t->GetText() : "<no text at " + path + ">";
}

class BoardScreens : public ::testing::Test {
 protected:
  // A game of `players` players, mini-game `n` current (the screens run
  // after the game before it).
  void Start(int players, int n, bool tutorial = false) {
    // The app is built here and not in SetUp, because several tests play one game after another
    // and need a fresh app for each.
    app = std::make_unique<ScreenApp>(ScreenApp::Options{.offline = true, .firstScene = "Dashboard"});
    ASSERT_TRUE(app->WaitForScene("Dashboard"));
    // Stubs take the place of screens that the tests only have to reach, so that arriving there
    // does not start the real ones.
    for (const char* s : {"MiniGameSplash", "PhaseSplash", "Discarding", "Round1End", "GameComponentReset"})
      testsupport::RegisterStubScreen(s);
    testsupport::StartTestGame(*app, testsupport::TestPlayers(players), tutorial);
    app->Manager().SetMiniGameNumber(n);
  }
  std::unique_ptr<ScreenApp> app;
};

}  // namespace

// The voice number is the solo index plus one. Before game 7 the game just played is number 6; one
// battle game (4) lies behind it, so its index is 4 and the line is Solo/5. Before game 12 the
// extra marker screen is skipped.
TEST_F(BoardScreens, MoveSpeaksTheLineOfItsSoloGameAndLeadsToTheExtraMarker) {
  struct Case {
    int players;
    int n;  // the next mini-game
    const char* voice;
    const char* next;
  };
  for (const Case& c : {Case{2, 2, "Voice/Move/Solo/1", "ExtraMarker"}, Case{4, 7, "Voice/Move/Solo/5", "ExtraMarker"},
                        Case{3, 12, "Voice/Move/Solo/9", "MiniGameSplash"}}) {
    SCOPED_TRACE(c.n);
    Start(c.players, c.n);
    // Begins after Start, so the loads and sounds of the dashboard and the game's start are not
    // counted.
    Traced trace;
    ASSERT_TRUE(testsupport::OpenScreen(*app, "Move"));
    ASSERT_FALSE(trace.Voice().empty());
    EXPECT_EQ(trace.Voice()[0], c.voice);
    // The board shows everybody's figure at their seat.
    for (int i = 0; i < c.players; ++i)
      EXPECT_NE(app->Find("Move/Screen/Card/Column/Board/GameBoard/Part" + std::to_string(i) +
                          "/PlayerMarkers/PlayerMarker" + std::to_string(i)),
                nullptr)
          << i;
    app->Screenshot("board_move_" + std::to_string(c.players) + "_players" + (c.n == 12 ? "_last" : ""));
    ASSERT_TRUE(app->Driver().Tap("Move/Screen/Next"));
    // The result is ignored, since the screen may already refuse the tap; the count of scene loads
    // below shows whether it had an effect.
    app->Driver().Tap("Move/Screen/Next");  // a double tap leaves once
    ASSERT_TRUE(app->WaitForScene(c.next));
    EXPECT_EQ(trace.Loads(c.next), 1);
    // Only before the game's last mini-game the pre-game music starts here.
    EXPECT_EQ(trace.Has("music", "action", "pregame"), c.n == 12);
    // Start builds the new app before its assignment drops the old one, so without this reset two
    // apps would exist at once.
    app.reset();
  }
}

TEST_F(BoardScreens, MoveHandsItsScreenToTheRandomEventsAndFallsSilentWhenOneStarts) {
  engine::Signal<> triggered;
  engine::Node* container = nullptr;
  Move::randomEventTrigger = [&](engine::Scene&, engine::Node& buzzers, engine::Node&) {
    container = &buzzers;
    return &triggered;
  };
  Start(2, 3);
  ASSERT_TRUE(testsupport::OpenScreen(*app, "Move"));
  // The hook is static and outlives this test. Left in place, it would be called by later Move
  // screens with references to locals that are gone.
  Move::randomEventTrigger = nullptr;
  ASSERT_NE(container, nullptr);
  EXPECT_EQ(container->Path(), "Move/Screen/PlayerBuzzers");
  auto* skip = dynamic_cast<engine::Button*>(app->Find("Move/Screen/Card/Column/Header/VoiceSkip"));
  ASSERT_NE(skip, nullptr);
  EXPECT_GT(skip->AlphaInHierarchy(), 0.9f);  // lit while the instruction runs
  triggered.Emit();
  // Gives the button time to dim before its alpha is read.
  app->Driver().RunSeconds(0.6);
  EXPECT_LT(skip->Alpha(), 0.5f);  // nothing left to cut short
}

// The two player counts also divide the two ways out between them: with two players the test goes
// back to Move, with four it goes on to the splash screen. The voice line is the same for both.
TEST_F(BoardScreens, ExtraMarkerNamesTheNewHolderAndLeadsOnAndBack) {
  for (int players : {2, 4}) {
    Start(players, 3);
    app->Manager().AdvanceExtraMarkerPlayer();  // the second player holds it now
    Traced trace;
    ASSERT_TRUE(testsupport::OpenScreen(*app, "ExtraMarker"));
    // The expected name, colour and symbol come from the manager's own holder, not from a fixed
    // player.
    const auto& holder = *app->Manager().ExtraMarkerPlayer();
    EXPECT_EQ(TextOf(*app, "ExtraMarker/ExtraMarker1/Card/Text"), holder.Name + " bekommt jetzt den Extramarker.");
    auto* badge = dynamic_cast<engine::Image*>(app->Find("ExtraMarker/ExtraMarker1/Card/Marker/PlayerIcon"));
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->GetColor(), PlayerLooks::Of(holder.Id).color);
    EXPECT_EQ(TextOf(*app, "ExtraMarker/ExtraMarker1/Card/Marker/PlayerIcon/Symbol"), PlayerLooks::Of(holder.Id).symbol);
    EXPECT_EQ(trace.Voice(), std::vector<std::string>{"Voice/ExtraMarker/Solo/2"});
    EXPECT_TRUE(app->IsShown("GlobalUi/Next/NextButton"));
    app->Screenshot("board_extra_marker_" + std::to_string(players) + "_players");
    if (players == 2) {
      ASSERT_TRUE(app->Tap("GlobalUi/Back/BackButton"));
      ASSERT_TRUE(app->WaitForScene("Move"));
    } else {
      ASSERT_TRUE(app->Tap("GlobalUi/Next/NextButton"));
      ASSERT_TRUE(app->WaitForScene("MiniGameSplash"));
      EXPECT_TRUE(trace.Has("music", "action", "pregame"));
      // The button belongs to the shared GlobalUi and not to the screen just left, so it does not
      // vanish with that scene and has to be hidden.
      EXPECT_FALSE(app->IsShown("GlobalUi/Next/NextButton"));
    }
    app.reset();
  }
}

TEST_F(BoardScreens, ExtraMarkerInTheTutorialExplainsTheMarkerAndLeadsToTheRoundsEnd) {
  Start(3, 2, true);
  Traced trace;
  ASSERT_TRUE(testsupport::OpenScreen(*app, "ExtraMarker"));
  // rfind from position 0 returns 0 only if the text starts this way; the rest of the sentence is
  // left open.
  EXPECT_EQ(TextOf(*app, "ExtraMarker/ExtraMarker1/Card/Text").rfind("Das ist der Extramarker. Anna", 0), 0u);
  EXPECT_EQ(trace.Voice(), std::vector<std::string>{"Voice/ExtraMarker/Tutorial/1"});
  EXPECT_FALSE(trace.Has("music", "action", "pregame"));
  app->Screenshot("board_extra_marker_tutorial_3_players");
  // The tutorial's screens keep the shared buttons shown from one to the next.
  GlobalUi::Instance()->ShowNavigation();
  app->Driver().RunSeconds(0.5);
  ASSERT_TRUE(app->Tap("GlobalUi/Next/NextButton"));
  EXPECT_TRUE(app->WaitForScene("Round1End"));
}

// The phase that has just ended is n / 4 in whole numbers: 5 / 4 is 1 and 9 / 4 is 2, matching the
// round in the headline.
TEST_F(BoardScreens, PhaseEndSumsUpThePhaseAndRemembersTheScores) {
  struct Case {
    int players;
    int n;  // the first mini-game of the next phase
    std::vector<int> oldScores, scores;
    const char* headline;
  };
  for (const Case& c : {Case{4, 5, {5, 5, 5, 5}, {12, 5, 7, 3}, "Zwischenstand nach Runde 1"},
                        Case{2, 9, {8, 6}, {15, 10}, "Zwischenstand nach Runde 2"}}) {
    Start(c.players, c.n);
    for (std::size_t i = 0; i < c.scores.size(); ++i) {
      app->Manager().Players()[i]->OldScore = c.oldScores[i];
      app->Manager().Players()[i]->Score = c.scores[i];
    }
    PlayerScoreDisplayGroup::Instance()->Show();  // as the phase's battle game left them
    // Worked out before the screen opens, because the screen copies Score into OldScore.
    // Afterwards each gain would be 0 and the verdict would come out differently.
    const auto expected = PhaseEndModeration(BoardSettings::Current().phaseEnd, app->Manager().Players(), c.n / 4);
    Traced trace;
    ASSERT_TRUE(testsupport::OpenScreen(*app, "PhaseEnd"));
    EXPECT_EQ(TextOf(*app, "PhaseEnd/Screen/Card/Column/Header/Headline"), c.headline);
    EXPECT_FALSE(TextOf(*app, "PhaseEnd/Screen/Card/Column/Text").empty());
    for (const auto& p : app->Manager().Players()) EXPECT_EQ(p->OldScore, p->Score);
    // The lists are compared whole, so the run has to last until the final clip has started.
    app->Driver().RunSeconds(20);  // the whole verdict
    std::vector<std::string> heard = trace.Voice(), wanted;
    for (const auto& clip : expected) wanted.push_back(clip.RuntimeKey());
    EXPECT_EQ(heard, wanted);
    app->Screenshot("board_phase_end_" + std::to_string(c.players) + "_players");
    ASSERT_TRUE(app->Tap("PhaseEnd/Screen/Card/Column/Next"));
    EXPECT_TRUE(app->WaitForScene("PhaseSplash"));
    app.reset();
  }
}

// Scores 5, 7, 7 share the top and get the draw line; 7, 5, 6 have one leader, the first player,
// whose colour is Rot. Leaving the screen must clear the tutorial flag and record that there was a
// tutorial.
TEST_F(BoardScreens, Round4EndCongratulatesTheSoleLeaderAndEndsTheTutorial) {
  struct Case {
    std::vector<int> scores;
    const char* voice;
  };
  for (const Case& c : {Case{{5, 7, 7}, "Voice/Round4End/Draw"}, Case{{7, 5, 6}, "Voice/Round4End/Winner/Rot"}}) {
    Start(3, 4, true);
    testsupport::SetScores(*app, c.scores);
    PlayerScoreDisplayGroup::Instance()->Show();  // as the tutorial's battle game left them
    Traced trace;
    ASSERT_TRUE(testsupport::OpenScreen(*app, "Round4End"));
    EXPECT_EQ(trace.Voice(), std::vector<std::string>{c.voice});
    app->Screenshot(std::string("board_round4_end_") + (c.scores[0] == 7 ? "winner" : "tie"));
    ASSERT_TRUE(app->Tap("Round4End/Screen/Card/Column/Next"));
    EXPECT_TRUE(app->WaitForScene("GameComponentReset"));
    EXPECT_FALSE(app->Manager().IsTutorialEnabled);
    EXPECT_TRUE(app->Manager().WasTutorialEnabled);
    app.reset();
  }
}
