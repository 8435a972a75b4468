// "PlayerAnchorSelection" driven through drags: the row of markers, seats
// taken and pushed, the next button, the hint, the seating order and the
// default orientation.
#include <gtest/gtest.h>

#include "app/ui_layout.h"
#include "engine/core/trace.h"
#include "engine/device/device_screen.h"
#include "flow_app.h"

using namespace flowtest;

namespace {

const char* kScene = "PlayerAnchorSelection";
const char* kNext = "PlayerAnchorSelection/Screen/Buttons/Next";

// A game whose players have just left the setup.
bool OpenSeats(ScreenApp& app, const std::vector<int>& ids) {
  if (!app.WaitForScene("FlowTestStart")) return false;
  app.Manager().PrepareGame(false, spl::GameCatalog::Current().baseGame);
  app.Manager().SetPlayers(MakePlayers(ids));
  if (!app.Manager().StartGame()) return false;
  app.Manager().SwitchActiveScene(kScene, true);
  return app.WaitForScene(kScene);
}

engine::Node* Inner(ScreenApp& app, int player) {
  engine::Node* root = app.FindNamed(kScene, "Marker" + std::to_string(player));
  return root ? root->Find("Marker") : nullptr;
}
engine::Node* Seat(ScreenApp& app, int seat) { return app.Find("PlayerAnchorSelection/Screen/Seats/Seat" + std::to_string(seat)); }

// Drags the player's marker so that it is let go `miss` units beside the seat.
void DragToSeat(ScreenApp& app, int player, int seat, engine::Vec2 miss = {}) {
  engine::Node* inner = Inner(app, player);
  ASSERT_NE(inner, nullptr);
  const engine::Vec2 d = Seat(app, seat)->WorldPosition() - inner->WorldPosition() + miss;
  ASSERT_TRUE(app.Driver().Drag(inner->Path(), d));
  app.Driver().RunSeconds(0.5);
}

// Which seat each player's marker is on (-1: still in the row).
std::vector<int> SeatsOf(ScreenApp& app, int players) {
  std::vector<int> seats;
  for (int p = 0; p < players; ++p) {
    engine::Node* root = app.FindNamed(kScene, "Marker" + std::to_string(p));
    const std::string parent = root && root->Parent() ? root->Parent()->Name() : "";
    seats.push_back(parent.rfind("Seat", 0) == 0 ? std::stoi(parent.substr(4)) : -1);
  }
  return seats;
}

}  // namespace

TEST(PlayerAnchorSelection, FourMarkersInARowTakeTheirSeatsAndTheOrderIsTraced) {
  std::vector<nlohmann::json> traced;
  engine::Trace::SetListener([&](const nlohmann::json& l) { traced.push_back(l); });
  testsupport::RegisterStubScreen("StartingPlayer");
  ScreenApp app(Blank());
  ASSERT_TRUE(OpenSeats(app, {0, 1, 2, 3}));
  std::vector<float> xs;
  for (int p = 0; p < 4; ++p) xs.push_back(Inner(app, p)->AnchoredPosition().x);
  EXPECT_NEAR(xs[0], -272, 0.01);
  EXPECT_NEAR(xs[1], -90.667, 0.01);
  EXPECT_NEAR(xs[2], 90.667, 0.01);
  EXPECT_NEAR(xs[3], 272, 0.01);
  EXPECT_FALSE(app.IsShown(kNext));
  app.Driver().RunSeconds(4.6);  // the hand shows the first marker that needs a seat
  EXPECT_GT(app.Find("PlayerAnchorSelection/Screen/Markers/Marker0/Marker/Pointer")->Alpha(), 0.5f);
  app.Screenshot("flow_seats_four_row");

  // Seats in seating order 0 bottom left .. 5 bottom right; players sit at 3, 0, 5 and 1.
  DragToSeat(app, 0, 3, {40, -30});  // a drop near the seat is enough
  DragToSeat(app, 1, 0);
  DragToSeat(app, 2, 5);
  EXPECT_FALSE(app.IsShown(kNext));
  DragToSeat(app, 3, 1);
  EXPECT_EQ(SeatsOf(app, 4), (std::vector<int>{3, 0, 5, 1}));
  EXPECT_TRUE(app.IsShown(kNext));
  const auto& players = app.Manager().Players();
  EXPECT_EQ(players[0]->AnchorInfo.Order, 3);
  EXPECT_GT(players[0]->AnchorInfo.anchor.y, 0.5f);  // a far seat
  EXPECT_FLOAT_EQ(players[0]->AnchorInfo.rotation, 180);
  app.Driver().RunSeconds(6);  // no hint once everybody sits
  for (int p = 0; p < 4; ++p) EXPECT_LT(Inner(app, p)->Find("Pointer")->Alpha(), 0.01f);
  app.Screenshot("flow_seats_four_seated");

  traced.clear();
  app.Driver().Tap(kNext);
  app.Driver().Tap(kNext);
  ASSERT_TRUE(app.WaitForScene("StartingPlayer"));
  engine::Trace::SetListener(nullptr);
  std::vector<nlohmann::json> seats;
  for (const auto& l : traced)
    if (l["ev"] == "seats") seats.push_back(l["players"]);
  ASSERT_EQ(seats.size(), 1u);  // a double tap confirms once
  EXPECT_EQ(seats[0], nlohmann::json::parse("[1, 3, 0, 2]"));  // by seat: 0, 1, 3, 5
}

TEST(PlayerAnchorSelection, AMarkerDroppedOnAnOccupiedSeatPushesTheOtherToTheNearestFreeSeat) {
  ScreenApp app(Blank());
  ASSERT_TRUE(OpenSeats(app, {1, 3}));
  DragToSeat(app, 0, 0);
  DragToSeat(app, 1, 1);
  ASSERT_EQ(SeatsOf(app, 2), (std::vector<int>{0, 1}));
  // Player 1 takes seat 0: player 0 moves to the free seat nearest to seat
  // 0, which is bottom right (5), nearer than the left seat player 1 left.
  DragToSeat(app, 1, 0);
  EXPECT_EQ(SeatsOf(app, 2), (std::vector<int>{5, 0}));
  EXPECT_EQ(app.Manager().Players()[0]->AnchorInfo.Order, 5);
  EXPECT_TRUE(app.IsShown(kNext));
  // Everybody seated: a marker dragged off and dropped again keeps next.
  DragToSeat(app, 1, 0, {0, 260});
  EXPECT_EQ(SeatsOf(app, 2), (std::vector<int>{5, 0}));
  EXPECT_TRUE(app.IsShown(kNext));
  app.Screenshot("flow_seats_two_seated");
}

TEST(PlayerAnchorSelection, TheOrientationAtTheStartBecomesTheGamesDefault) {
  ScreenApp app(Blank());
  engine::DeviceScreen::SetOrientation(engine::ScreenOrientation::PortraitUpsideDown);
  ASSERT_TRUE(OpenSeats(app, {0, 2}));
  EXPECT_EQ(app.Manager().DefaultScreenOrientation, engine::ScreenOrientation::PortraitUpsideDown);
  EXPECT_FALSE(spl::Layout::IsScreenTurned());
  // Taps reach the seats as the players see them on the turned screen.
  DragToSeat(app, 0, 2);
  EXPECT_EQ(SeatsOf(app, 2)[0], 2);
  engine::DeviceScreen::SetOrientation(engine::ScreenOrientation::Portrait);
}
