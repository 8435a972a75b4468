// The endless demonstrations of "Discarding" and "JokerPlacing": the board
// (and the joker markers) go round the players, one every cycle, and start
// again with the first one; and the move screens' last page has a buzzer at
// every player's seat.
#include <gtest/gtest.h>

#include "../flow/flow_app.h"
#include "app/scene_names.h"
#include "engine/device/device_screen.h"
#include "engine/ui/image.h"
#include "flow/board_pictures.h"
#include "flow/flow_settings.h"

using namespace flowtest;
namespace sc = spl::scenes;

namespace {

// The colour id whose board part `path` shows; -1 for none.
int BoardColour(ScreenApp& app, const std::string& path) {
  auto* image = dynamic_cast<engine::Image*>(app.Find(path));
  if (!image) return -1;
  for (int id = 0; id < 4; ++id)
    if (image->GetSprite().texture == spl::board::BoardPart(id).texture) return id;
  return -1;
}

bool StartTutorialGame(ScreenApp& app, const std::vector<int>& ids) {
  if (!BeginGame(app, true)) return false;
  spl::GameManager& game = app.Manager();
  auto players = MakePlayers(ids);
  const auto& seats = spl::FlowSettings::Current().playerAnchorSelection.playerAnchorInfos;
  for (auto& p : players) {
    p->AnchorInfo = seats[static_cast<std::size_t>(p->Index) * 2 % seats.size()];
    p->AnchorInfo.Order = p->Index * 2;
  }
  game.SetPlayers(players);
  game.TutorialPlayers = game.Players();
  return game.StartGame();
}

}  // namespace

TEST(TutorialCycles, TheBoardGoesRoundThePlayersAndStartsAgain) {
  struct Case {
    const char* scene;
    const char* board;   // the blended board's shown picture
    const char* marker;  // a piece in the player's colour, or null
  };
  const Case cases[] = {
      {sc::Discarding, "Discarding/Screen/Discarding1/Picture/PlayerBoard/Image", nullptr},
      {sc::JokerPlacing, "JokerPlacing/Screen/JokerPlacing1/Picture/PlayerBoard/Image",
       "JokerPlacing/Screen/JokerPlacing1/Picture/JokerMarker2"},
  };
  const std::vector<int> ids = {2, 0, 3};  // colour ids in setup order
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    ScreenApp app(Blank());
    ASSERT_TRUE(StartTutorialGame(app, ids));
    app.Manager().SetMiniGameNumber(2);
    app.Manager().SwitchActiveScene(c.scene, true);
    ASSERT_TRUE(app.WaitForScene(c.scene));  // a second in: the first player's turn
    // One turn: 3 s shown, then the blend (0.5 s); the first 0.25 s before the first turn.
    for (std::size_t turn = 0; turn <= ids.size(); ++turn) {
      const int id = ids[turn % ids.size()];
      EXPECT_EQ(BoardColour(app, c.board), id) << "turn " << turn;
      if (c.marker) {
        auto* marker = dynamic_cast<engine::Image*>(app.Find(c.marker));
        ASSERT_NE(marker, nullptr);
        EXPECT_EQ(marker->GetSprite().texture, spl::board::JokerMarker(id).texture) << "turn " << turn;
      }
      app.Driver().RunSeconds(3.5);
    }
  }
}

TEST(TutorialCycles, TheMoveScreensLastPageHasABuzzerAtEverySeat) {
  ScreenApp app(Blank());
  ASSERT_TRUE(StartTutorialGame(app, {0, 1, 2}));
  app.Manager().SetMiniGameNumber(2);
  app.Manager().SwitchActiveScene(sc::Round1Move, false);  // entered backwards: its last page
  ASSERT_TRUE(app.WaitForScene(sc::Round1Move));
  ASSERT_TRUE(app.IsShown("Round1Move/Screen/MoveEnd"));
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(app.IsShown("Round1Move/Screen/MoveEnd/Buzzers/Buzzer" + std::to_string(i))) << i;
  app.Screenshot("tut_cycles_MoveEnd_buzzers");
  // A tap: the player's random event opens over the page.
  ASSERT_TRUE(app.Tap("Round1Move/Screen/MoveEnd/Buzzers/Buzzer1"));
  EXPECT_TRUE(app.Driver().RunUntil([&] { return app.ActiveScene() != sc::Round1Move; }, 10)) << app.ActiveScene();
  EXPECT_NE(app.ActiveScene().find("Event"), std::string::npos) << app.ActiveScene();
  // The screen turned to the player across the table; the next test's device lies the right way up.
  engine::DeviceScreen::SetOrientation(engine::ScreenOrientation::Portrait);
}
