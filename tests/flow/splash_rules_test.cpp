// The rules the splashes and the player selection show: the stake by kind,
// players and phase; the introduction a kind gets; the progress rows; the
// intro of the solo game; and the buzzers that stay at their seats, taps
// included, when the screen is turned.
#include <gtest/gtest.h>

#include "app/ui_layout.h"
#include "engine/core/trace.h"
#include "engine/device/device_screen.h"
#include "engine/testing/driver.h"
#include "engine/ui/canvas.h"
#include "flow/flow_settings.h"
#include "flow/minigame_splash.h"
#include "flow/progress_display.h"
#include "flow_app.h"

using namespace flowtest;

namespace {

// A started game of `players` players at mini-game `n`.
bool GameAt(ScreenApp& app, int players, int n) {
  if (!app.WaitForScene("FlowTestStart")) return false;
  spl::GameManager& game = app.Manager();
  game.PrepareGame(false, spl::GameCatalog::Current().baseGame);
  std::vector<int> ids;
  for (int i = 0; i < players; ++i) ids.push_back(i);
  auto list = MakePlayers(ids);
  const auto& seats = spl::FlowSettings::Current().playerAnchorSelection.playerAnchorInfos;
  const std::size_t seatOf[] = {0, 2, 3, 5};  // two near and two far
  for (std::size_t i = 0; i < list.size(); ++i) list[i]->AnchorInfo = seats[seatOf[i]];
  game.SetPlayers(list);
  if (!game.StartGame()) return false;
  game.SetMiniGameNumber(n);
  return true;
}

}  // namespace

TEST(MiniGameSplashRules, TheStakeFollowsKindPlayersAndPhase) {
  ScreenApp app(Blank());
  struct Case {
    const char* kind;
    int players, miniGame;
    const char* stake;
  };
  const Case cases[] = {
      {"EstimateIt", 4, 4, "0-3"},   // ranked, four players, phase 1
      {"PinIt", 2, 8, "0-4"},        // ranked, two players, phase 2
      {"EstimateIt", 3, 12, "0-5"},  // ranked, three players, phase 3
      {"KnowIt", 3, 1, "3"},         // what a right answer wins
      {"SeeIt", 2, 9, "5"},          // not ranked, phase 3
  };
  ASSERT_TRUE(GameAt(app, 2, 1));
  for (const Case& c : cases) {
    ASSERT_TRUE(GameAt(app, c.players, c.miniGame));
    const spl::MiniGameInfo* info = spl::GameCatalog::Current().Find(c.kind);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(spl::MiniGameSplash::Stake(*info), c.stake) << c.kind << " " << c.players << " " << c.miniGame;
  }
}

TEST(MiniGameSplashRules, ASoloKindIsIntroducedByTheFirstGameOnceThenByPhase) {
  spl::QuizInfo kind;
  kind.isSolo = true;
  kind.moderationsFirstGame = {{{"Voice/First"}, "", ""}};
  kind.moderations = {{{"Voice/A"}, "", ""}, {{"Voice/B"}, "", ""}};
  kind.moderationTutorial = {{"Voice/Tutorial"}, "", ""};
  struct Case {
    bool tutorial;
    int miniGame, phase;
    const char* intro;
  };
  for (const Case& c : {Case{false, 1, 1, "Voice/First"}, Case{false, 3, 1, "Voice/A"}, Case{false, 6, 2, "Voice/B"},
                        Case{false, 10, 3, "Voice/A"} /* wrapped */, Case{true, 1, 1, "Voice/Tutorial"}}) {
    const spl::Moderation* m = spl::MiniGameSplash::ChooseModeration(kind, c.tutorial, c.miniGame, c.phase);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->intros.front(), c.intro) << c.miniGame;
  }
  kind.isSolo = false;  // a battle kind draws one of its list each time
  const std::string battle = spl::MiniGameSplash::ChooseModeration(kind, false, 1, 1)->intros.front();
  EXPECT_TRUE(battle == "Voice/A" || battle == "Voice/B") << battle;
}

TEST(ProgressDisplay, RowsShowPlayedCurrentAndComingMiniGames) {
  engine::TestDriver driver;
  engine::Canvas& canvas = driver.GetRuntime().CreateCanvas("Progress");
  spl::ProgressDisplay& d = spl::ProgressDisplay::Add(canvas);
  d.Build(3, 4, 6);
  auto kinds = [&](int row) {
    std::string s;
    for (int j = 1; j <= 4; ++j) {
      engine::Node* slot = canvas.Find("ProgressDisplay/Rows/Row" + std::to_string(row) + "/Indicator" + std::to_string(j));
      s += slot->Find("Full") ? 'F' : 'E';
      if (slot->Find("Current")) s += '*';
    }
    return s;
  };
  EXPECT_EQ(kinds(0), "FFFF");
  EXPECT_EQ(kinds(1), "FE*EE");
  EXPECT_EQ(kinds(2), "EEEE");
}

TEST(PlayerSelection, TheSoloGamesIntroAndBuzzersThatStayAtTheirSeatsOnATurnedScreen) {
  std::vector<nlohmann::json> traced;
  engine::Trace::SetListener([&](const nlohmann::json& l) { traced.push_back(l); });
  ScreenApp app(Blank());
  ASSERT_TRUE(GameAt(app, 4, 5));  // phase 2's first solo game: the fourth of the game
  spl::GameManager& game = app.Manager();
  auto buzzerAt = [&](int i) {
    engine::Node* b = app.Find("PlayerSelection/Screen/Buzzers/Buzzer" + std::to_string(i));
    return app.Driver().GetRuntime().WorldToPhysical(b->WorldPosition());
  };
  // Where each buzzer lies on the glass with the screen the right way up ...
  game.SwitchActiveScene(spl::scenes::PlayerSelection, true);
  ASSERT_TRUE(app.WaitForScene(spl::scenes::PlayerSelection));
  std::vector<engine::Vec2> upright;
  for (int i = 0; i < 4; ++i) upright.push_back(buzzerAt(i));
  bool introHeard = false;
  for (const auto& l : traced)
    if (l["ev"] == "audio.clip" && l["address"] == "Voice/PlayerSelection/Intro/Solo/4") introHeard = true;
  EXPECT_TRUE(introHeard);  // entry 3: mini-game 5 - phase 2
  app.Screenshot("flow_player_selection_upright");

  // ... and with it turned towards the far side: the same places.
  engine::DeviceScreen::SetOrientation(engine::ScreenOrientation::PortraitUpsideDown);
  game.SwitchActiveScene(spl::scenes::PlayerSelection, true);
  ASSERT_TRUE(app.WaitForScene(spl::scenes::PlayerSelection));
  ASSERT_TRUE(spl::Layout::IsScreenTurned());
  for (int i = 0; i < 4; ++i) {
    const engine::Vec2 turned = buzzerAt(i);
    EXPECT_NEAR(turned.x, upright[static_cast<std::size_t>(i)].x, 1.0) << i;
    EXPECT_NEAR(turned.y, upright[static_cast<std::size_t>(i)].y, 1.0) << i;
  }
  app.Screenshot("flow_player_selection_turned");
  // A tap there reaches that player's buzzer, and the screen turns to a near player.
  ASSERT_TRUE(app.Tap("PlayerSelection/Screen/Buzzers/Buzzer0"));
  EXPECT_EQ(game.ActivePlayer(), game.Players()[0]);
  EXPECT_FALSE(spl::Layout::IsScreenTurned());
  engine::Trace::SetListener(nullptr);
  engine::DeviceScreen::SetOrientation(engine::ScreenOrientation::Portrait);
}
