// "StartingPlayer" and "StartingScore" driven through taps: a chosen player
// is announced with the question's text and holds the extra marker, the
// skip draws one with the draw's text, back asks again, and next leads on
// through the starting score.
#include <gtest/gtest.h>

#include "engine/core/trace.h"
#include "flow/flow_settings.h"
#include "flow_app.h"

using namespace flowtest;

namespace {

const char* kStep2Text = "StartingPlayer/Step2/Card/Text";

// A seated game of `ids` at the starting player's question.
bool OpenStartingPlayer(ScreenApp& app, const std::vector<int>& ids) {
  if (!app.WaitForScene("FlowTestStart")) return false;
  spl::GameManager& game = app.Manager();
  game.PrepareGame(false, spl::GameCatalog::Current().baseGame);
  auto players = MakePlayers(ids);
  // Far seats for every second player, so the figures face both ways.
  const auto& seats = spl::FlowSettings::Current().playerAnchorSelection.playerAnchorInfos;
  for (std::size_t i = 0; i < players.size(); ++i) players[i]->AnchorInfo = seats[(i * 3) % seats.size()];
  game.SetPlayers(players);
  if (!game.StartGame()) return false;
  game.InitExtraMarkerPlayers();
  game.SwitchActiveScene(spl::scenes::StartingPlayer, true);
  return app.WaitForScene(spl::scenes::StartingPlayer);
}

}  // namespace

TEST(StartingPlayer, AChosenPlayerIsAnnouncedHoldsTheMarkerAndNextLeadsThroughTheStartingScore) {
  testsupport::RegisterStubScreen("PhaseSplash");
  std::vector<nlohmann::json> traced;
  engine::Trace::SetListener([&](const nlohmann::json& l) { traced.push_back(l); });
  ScreenApp app(Blank());
  ASSERT_TRUE(OpenStartingPlayer(app, {0, 1, 2, 3}));
  app.Driver().RunSeconds(6);  // the question has been read and the buttons are in
  EXPECT_TRUE(app.IsShown("StartingPlayer/Step1/Buttons/Player3"));
  EXPECT_TRUE(app.IsShown("StartingPlayer/Step1/Card/Skip"));
  EXPECT_FALSE(app.IsShown("StartingPlayer/Step1/Card/Back"));  // only the tutorial goes back
  const std::string question = TextOf(app, "StartingPlayer/Step1/Card/Text");
  EXPECT_NE(question, "");
  app.Screenshot("flow_starting_player_four");

  // A double tap on two players: the first one counts.
  app.Driver().Tap("StartingPlayer/Step1/Buttons/Player2");
  app.Driver().Tap("StartingPlayer/Step1/Buttons/Player1");
  app.Driver().RunSeconds(1.5);
  const auto& players = app.Manager().Players();
  EXPECT_EQ(app.Manager().ExtraMarkerPlayer(), players[2]);
  EXPECT_TRUE(app.IsShown(kStep2Text));
  EXPECT_NE(TextOf(app, kStep2Text).find("Cem"), std::string::npos);  // the question's announcement
  app.Screenshot("flow_starting_player_announced");
  int markers = 0;
  for (const auto& l : traced) markers += l["ev"] == "marker" ? 1 : 0;
  EXPECT_EQ(markers, 1);

  // Back asks again; the question stays the same.
  ASSERT_TRUE(app.Tap("GlobalUi/Back/BackButton"));
  app.Driver().RunSeconds(1);
  EXPECT_TRUE(app.IsShown("StartingPlayer/Step1/Buttons/Player0"));
  EXPECT_EQ(TextOf(app, "StartingPlayer/Step1/Card/Text"), question);
  ASSERT_TRUE(app.Tap("StartingPlayer/Step1/Buttons/Player0"));
  app.Driver().RunSeconds(1);
  EXPECT_EQ(app.Manager().ExtraMarkerPlayer(), players[0]);  // the choice is overwritten

  ASSERT_TRUE(app.Tap("GlobalUi/Next/NextButton"));
  ASSERT_TRUE(app.WaitForScene("StartingScore"));
  EXPECT_EQ(TextOf(app, "StartingScore/Screen/Card/Column/Text"), "Jeder von euch startet mit " +
                                                                    std::to_string(app.Manager().Catalog().startingScore) +
                                                                    " Punkten. Viel Glück!");
  app.Screenshot("flow_starting_score");
  app.Driver().Tap("StartingScore/Screen/Card/Column/Next");
  app.Driver().Tap("StartingScore/Screen/Card/Column/Next");
  ASSERT_TRUE(app.WaitForScene("PhaseSplash"));
  engine::Trace::SetListener(nullptr);
}

TEST(StartingPlayer, SkipDrawsAPlayerAndAnnouncesTheDraw) {
  ScreenApp app(Blank());
  ASSERT_TRUE(OpenStartingPlayer(app, {1, 3}));
  app.Driver().RunSeconds(6);
  app.Screenshot("flow_starting_player_two");
  ASSERT_TRUE(app.Tap("StartingPlayer/Step1/Card/Skip"));
  app.Driver().RunSeconds(1.5);
  const spl::PlayerPtr chosen = app.Manager().ExtraMarkerPlayer();
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(TextOf(app, kStep2Text), "Der Zufall hat entschieden: " + chosen->Name + " fängt an!");
  app.Screenshot("flow_starting_player_drawn");
}
