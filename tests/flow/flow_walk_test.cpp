// The first phase of a game walked on the real screens, for two and four
// players, through taps, typed names and drags: setup, seats, starting
// player and score, phase splash, mini-game splashes and player selections.
// The mini-games, moves and the phase end are stand-ins the test completes
// (`EndMiniGame`). The trace must follow the rules: one `seats` line in
// seating order, the marker starting with the chosen player and moving one
// seat on after each solo game, an `active` line per selection, a `route`
// per mini-game. Also: quitting from the settings at any step.
#include <gtest/gtest.h>

#include "app/ui_layout.h"
#include "engine/core/trace.h"
#include "engine/device/device_screen.h"
#include "flow/flow_settings.h"
#include "flow_app.h"

using namespace flowtest;

namespace {

// Stand-ins for the screens of other parts, over whatever is registered.
void StandIns() {
  for (const char* name : {"Quiz", "OrderIt", "EstimateIt", "PinIt", "SeeIt", "Move", "ExtraMarker", "PhaseEnd"})
    engine::SceneManager::Register(name, [n = std::string(name)](engine::Scene& scene) {
      engine::ui::Label(engine::CreateSceneCanvas(scene, n), "Name", n);
    });
}

std::vector<nlohmann::json> Lines(const std::vector<nlohmann::json>& traced, const char* ev) {
  std::vector<nlohmann::json> out;
  for (const auto& l : traced)
    if (l["ev"] == ev) out.push_back(l);
  return out;
}

void JoinAll(ScreenApp& app, const std::vector<int>& ids) {
  static const char* names[] = {"Anna", "Ben", "Cem", "Dora"};
  for (int id : ids) {
    const std::string toggle = "PlayerSetup/Screen/Toggles/Toggle" + std::to_string(id);
    ASSERT_TRUE(app.Tap(toggle + "/Button"));
    ASSERT_TRUE(app.Type(toggle + "/Content/Name", names[id]));
    app.Driver().RunSeconds(0.5);
  }
}

void Seat(ScreenApp& app, int player, int seat) {
  engine::Node* inner = app.FindNamed("PlayerAnchorSelection", "Marker" + std::to_string(player))->Find("Marker");
  engine::Node* target = app.Find("PlayerAnchorSelection/Screen/Seats/Seat" + std::to_string(seat));
  ASSERT_TRUE(app.Driver().Drag(inner->Path(), target->WorldPosition() - inner->WorldPosition()));
  app.Driver().RunSeconds(0.5);
}

struct Walk {
  std::vector<int> ids;    // colours that join
  std::vector<int> seats;  // seat of each player
  const char* shots;       // screenshot prefix
};

}  // namespace

TEST(FlowWalk, ThePhaseOneScreensFollowTheRulesForTwoAndFourPlayers) {
  for (const Walk& w : {Walk{{0, 2}, {0, 3}, "flow_walk2"}, Walk{{0, 1, 2, 3}, {0, 2, 3, 5}, "flow_walk4"}}) {
    std::vector<nlohmann::json> traced;
    engine::Trace::SetListener([&](const nlohmann::json& l) { traced.push_back(l); });
    ScreenApp app(Blank());
    StandIns();
    ASSERT_TRUE(BeginGame(app));
    JoinAll(app, w.ids);
    ASSERT_TRUE(app.Tap("PlayerSetup/Screen/Next"));
    ASSERT_TRUE(app.WaitForScene("PlayerAnchorSelection"));
    const int n = static_cast<int>(w.ids.size());
    for (int p = 0; p < n; ++p) Seat(app, p, w.seats[static_cast<std::size_t>(p)]);
    ASSERT_TRUE(app.Tap("PlayerAnchorSelection/Screen/Buttons/Next"));
    ASSERT_TRUE(app.WaitForScene("StartingPlayer"));
    app.Driver().RunSeconds(6);
    ASSERT_TRUE(app.Tap("StartingPlayer/Step1/Buttons/Player" + std::to_string(n - 1)));
    app.Driver().RunSeconds(1);
    ASSERT_TRUE(app.Tap("GlobalUi/Next/NextButton"));
    ASSERT_TRUE(app.WaitForScene("StartingScore"));
    ASSERT_TRUE(app.Tap("StartingScore/Screen/Card/Column/Next"));
    ASSERT_TRUE(app.WaitForScene("PhaseSplash"));
    EXPECT_EQ(TextOf(app, "PhaseSplash/Screen/Card/Next/Label"), "Los geht’s");
    EXPECT_EQ(TextOf(app, "PhaseSplash/Screen/Card/Stakes/Correct/Score"), "3");
    EXPECT_EQ(TextOf(app, "PhaseSplash/Screen/Card/Stakes/Incorrect/Score"), "0");
    app.Screenshot(std::string(w.shots) + "_phase_splash");
    ASSERT_TRUE(app.Tap("PhaseSplash/Screen/Card/Next"));

    spl::GameManager& game = app.Manager();
    const int perPhase = game.Catalog().miniGameCountPerPhase;
    for (int m = 1; m <= perPhase; ++m) {
      ASSERT_TRUE(app.WaitForScene("MiniGameSplash")) << m;
      app.Driver().RunSeconds(12);  // the whole reveal
      ASSERT_TRUE(app.IsShown("MiniGameSplash/Screen/Next")) << m;
      const spl::MiniGameInfo* info = game.CurrentMiniGameInfo();
      ASSERT_NE(info, nullptr);
      if (m <= 2 || !info->isSolo) app.Screenshot(std::string(w.shots) + "_minigame_splash" + std::to_string(m));
      ASSERT_TRUE(app.Tap("MiniGameSplash/Screen/Next"));
      if (info->isSolo) {
        ASSERT_TRUE(app.WaitForScene("PlayerSelection"));
        // The players take turns: mini-game m goes to player (m - 1) mod n.
        const int chooser = (m - 1) % n;
        if (m <= 2) app.Screenshot(std::string(w.shots) + "_player_selection" + std::to_string(m));
        ASSERT_TRUE(app.Tap("PlayerSelection/Screen/Buzzers/Buzzer" + std::to_string(chooser)));
        EXPECT_EQ(game.ActivePlayer(), game.Players()[static_cast<std::size_t>(chooser)]);
        // The screen faces the chooser: turned for a far seat, upright for a near one.
        const bool far = game.ActivePlayer()->AnchorInfo.anchor.y >= 0.5f;
        EXPECT_EQ(spl::Layout::IsScreenTurned(), far) << m;
        if (m == 1) app.Screenshot(std::string(w.shots) + "_player_selected");
      }
      ASSERT_TRUE(app.WaitForScene(info->sceneName, 40)) << m;
      game.EndMiniGame(spl::WaitFor{});
      if (m < perPhase && info->isSolo) {
        ASSERT_TRUE(app.WaitForScene("Move"));
        game.SwitchActiveScene("MiniGameSplash", true);
      }
    }
    ASSERT_TRUE(app.WaitForScene("PhaseEnd"));
    game.SwitchActiveScene("PhaseSplash", true);
    ASSERT_TRUE(app.WaitForScene("PhaseSplash"));
    EXPECT_EQ(TextOf(app, "PhaseSplash/Screen/Card/Next/Label"), "Weiter geht’s");
    EXPECT_EQ(TextOf(app, "PhaseSplash/Screen/Card/Stakes/Correct/Score"), "4");
    EXPECT_EQ(TextOf(app, "PhaseSplash/Screen/Card/Stakes/Incorrect/Score"), "1");
    app.Screenshot(std::string(w.shots) + "_phase2_splash");
    engine::Trace::SetListener(nullptr);

    // Seating order: players sorted by their seats.
    const auto seats = Lines(traced, "seats");
    ASSERT_EQ(seats.size(), 1u);
    std::vector<std::pair<int, int>> bySeat;
    for (int p = 0; p < n; ++p) bySeat.push_back({w.seats[static_cast<std::size_t>(p)], w.ids[static_cast<std::size_t>(p)]});
    std::sort(bySeat.begin(), bySeat.end());
    nlohmann::json order = nlohmann::json::array();
    for (auto& [seat, id] : bySeat) order.push_back(id);
    EXPECT_EQ(seats[0]["players"], order);
    // The marker: the chosen player first, then one seat on per solo game.
    const auto markers = Lines(traced, "marker");
    ASSERT_EQ(markers.size(), static_cast<std::size_t>(perPhase));  // the start and each solo game
    EXPECT_EQ(markers[0]["player"], w.ids.back());
    for (std::size_t i = 1; i < markers.size(); ++i) {
      auto at = std::find(order.begin(), order.end(), markers[i - 1]["player"]);
      ASSERT_NE(at, order.end());
      const auto next = std::next(at) == order.end() ? order.begin() : std::next(at);
      EXPECT_EQ(markers[i]["player"], *next);
      EXPECT_EQ(markers[i]["previous"], markers[i - 1]["player"]);
    }
    EXPECT_EQ(Lines(traced, "active").size(), static_cast<std::size_t>(perPhase - 1));
    const auto routes = Lines(traced, "route");
    ASSERT_EQ(routes.size(), static_cast<std::size_t>(perPhase));
    for (int m = 1; m <= perPhase; ++m)
      EXPECT_EQ(routes[static_cast<std::size_t>(m - 1)]["next"], m < perPhase ? "Move" : "PhaseEnd");
    engine::DeviceScreen::SetOrientation(engine::ScreenOrientation::Portrait);
  }
}

TEST(FlowWalk, QuittingFromTheSettingsAtAnyStepReturnsToTheDashboardWithNothingLeft) {
  testsupport::RegisterStubScreen("Dashboard");
  // Each step is reached from a game that has just been set up, then left
  // in the middle of what it does.
  struct Step {
    const char* scene;
    std::function<void(ScreenApp&)> midway;
  };
  const Step steps[] = {
      {"PlayerSetup", [](ScreenApp& app) { app.Tap("PlayerSetup/Screen/Toggles/Toggle1/Button"); }},  // typing a name
      {"PlayerAnchorSelection", [](ScreenApp& app) { app.Driver().RunSeconds(5); }},                 // a hint runs
      {"StartingPlayer", [](ScreenApp& app) { app.Driver().RunSeconds(1); }},                        // the question is read
      {"MiniGameSplash", [](ScreenApp& app) { app.Driver().RunSeconds(2); }},                        // the reveal runs
      {"PlayerSelection", [](ScreenApp& app) {                                                       // the outro waits
         app.Tap("PlayerSelection/Screen/Buzzers/Buzzer1");
       }},
  };
  for (const Step& step : steps) {
    ScreenApp app(Blank());
    StandIns();
    ASSERT_TRUE(app.WaitForScene("FlowTestStart"));
    spl::GameManager& game = app.Manager();
    game.PrepareGame(false, spl::GameCatalog::Current().baseGame);
    auto players = MakePlayers({0, 1});
    const auto& seats = spl::FlowSettings::Current().playerAnchorSelection.playerAnchorInfos;
    players[0]->AnchorInfo = seats[0];
    players[1]->AnchorInfo = seats[3];  // far: choosing this player turns the screen
    game.SetPlayers(players);
    ASSERT_TRUE(game.StartGame());
    game.InitExtraMarkerPlayers();
    game.SwitchActiveScene(step.scene, true);
    ASSERT_TRUE(app.WaitForScene(step.scene)) << step.scene;
    step.midway(app);
    ASSERT_TRUE(app.Tap("GlobalUi/SettingsButton")) << step.scene;
    ASSERT_TRUE(app.Tap("GlobalUi/Settings/Content/Column/Quit")) << step.scene;
    ASSERT_TRUE(app.Tap("GlobalUi/Settings/QuitConfirm/Column/Confirm")) << step.scene;
    ASSERT_TRUE(app.WaitForScene("Dashboard")) << step.scene;
    app.Driver().RunSeconds(15);  // nothing that was running goes on by itself
    EXPECT_EQ(app.ActiveScene(), "Dashboard") << step.scene;
    EXPECT_EQ(engine::SceneManager::Count(), 2) << step.scene;
    EXPECT_EQ(engine::DeviceScreen::Orientation(), game.DefaultScreenOrientation) << step.scene;
    EXPECT_FALSE(app.IsShown("GlobalUi/Next")) << step.scene;
  }
}
