// The pieces that stand for a player: looks from the settings file, score
// bars that fill by score, joker tokens that cannot be tapped once used.
#include "ui/player_pieces.h"

#include <gtest/gtest.h>

#include "engine/testing/driver.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui.h"

using namespace spl;

TEST(PlayerLooks, EveryColourHasItsOwnSymbolAndBadFilesAreNamed) {
  std::string error;
  ASSERT_TRUE(PlayerLooks::LoadFile(std::string(SPL_SOURCE_DIR) + "/data/config/players.json", &error)) << error;
  ASSERT_GE(PlayerLooks::All().size(), 4u);
  std::set<std::string> symbols;
  for (const PlayerLook& l : PlayerLooks::All()) symbols.insert(l.symbol);
  // The set drops duplicates, so equal sizes mean that no two looks share a symbol.
  EXPECT_EQ(symbols.size(), PlayerLooks::All().size());
  // An id that no look has gives back a look with id -1.
  EXPECT_EQ(PlayerLooks::Of(99).id, -1);

  struct Case {
    const char* json;
    const char* message;
  };
  // In the last case both entries have a valid colour and different symbols, so the repeated id is
  // the thing left to refuse; the message names the second entry, index 1.
  for (const Case& c : {Case{"{}", "players.json: players"},
                        Case{R"({"players": [{"id": 0, "color": "red", "symbol": "x", "nameLocalizationKey": "k"}]})",
                             "players[0].color"},
                        Case{R"({"players": [{"id": 1, "color": "#FFFFFF", "symbol": "x", "nameLocalizationKey": "k"},
                                             {"id": 1, "color": "#FFFFFF", "symbol": "y", "nameLocalizationKey": "k"}]})",
                             "players[1].id: is used twice"}}) {
    // Without clearing, a message left by the previous case could satisfy the search below.
    error.clear();
    EXPECT_FALSE(PlayerLooks::Parse(c.json, "players.json", &error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

TEST(PlayerPieces, ScoreBarsFillByScoreAndUsedJokersCannotBeTapped) {
  engine::TestDriver app;
  engine::Canvas& canvas = app.GetRuntime().CreateCanvas("Pieces");
  engine::ui::Background(canvas);
  auto col = engine::ui::Column(canvas, {.padding = 60, .spacing = 30});
  const PlayerLook look{0, engine::Color::Hex(0xD55E00), "●", "Player.Color0"};
  ScoreBar& bar = ScoreBar::Add(col, "Anna", look, "Anna");
  // 15 of 60 points is a quarter, so the right anchor of the fill ends at 0.25 of the bar.
  bar.Set(15, 60);
  EXPECT_FLOAT_EQ(bar.fill.AnchorMax().x, 0.25f);
  EXPECT_EQ(bar.value.GetText(), "15");
  // A score of 0 shows in the fill being switched off, not in its anchor.
  bar.Set(0, 60);
  EXPECT_FALSE(bar.fill.ActiveSelf());
  bar.Set(42, 60);

  auto row = engine::ui::Row(col, {.spacing = 40, .align = engine::TextAlign::MiddleCenter}).Height(320);
  int taps = 0;
  PlayerBuzzer(row, "Buzzer", look, "Anna").onClick.Connect([&] { ++taps; });
  JokerButton(row, "Fresh", 0).onClick.Connect([&] { ++taps; });
  // The used joker would add 100, so the total tells who answered: 2 means buzzer and fresh joker,
  // 102 would mean that the used one reacted too.
  JokerButton(row, "Used", 2, true).onClick.Connect([&] { taps += 100; });
  app.RunFrames(3);
  // The tap has to succeed on the used joker as well; that it has no effect is seen from the count
  // alone.
  for (const char* path : {"Pieces/Column/Row/Buzzer", "Pieces/Column/Row/Fresh", "Pieces/Column/Row/Used"})
    ASSERT_TRUE(app.Tap(path)) << path;
  EXPECT_EQ(taps, 2);
  if (const char* dir = std::getenv("SPL_SCREENS")) app.Screenshot(std::string(dir) + "/pieces_players.png");
}
