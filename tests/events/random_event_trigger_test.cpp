// The buzzers on the move screen: where they stand, the draw behind a tap,
// once per player per interval, nothing to draw, the turned screen.
// Screenshot: event_move_buzzers.
#include <gtest/gtest.h>

#include "app/ui_layout.h"
#include "engine/device/device_screen.h"
#include "engine/scene/scene_manager.h"
#include "event_fixture.h"
#include "events/random_event_info.h"
#include "events/seat_buzzer.h"

using namespace spl;
using namespace eventtest;

namespace {

class RandomEventTriggerScreen : public EventTest {
 protected:
  void TearDown() override {
    Layout::SetAutoRotate(false);
    engine::DeviceScreen::SetOrientation(engine::ScreenOrientation::Portrait);
  }
  // The centre of buzzer i on the canvas (from its bottom left).
  engine::Vec2 Centre(int i) {
    engine::Node* b = app->Find(Buzzer(i));
    engine::Node* canvas = app->Find("Move");
    EXPECT_TRUE(b && canvas);
    if (!b || !canvas) return {};
    engine::Vec2 local;
    canvas->InverseTransformPoint(b->WorldPosition(), &local);
    const engine::Rect r = canvas->LocalRect();
    return {local.x - r.x, local.y - r.y};
  }
};

}  // namespace

TEST_F(RandomEventTriggerScreen, EveryPlayerHasABuzzerAtHisSeatThatOpensADrawnKind) {
  Start(4, 3);
  PlayerAt(2).UsedJokers = {0};
  ASSERT_TRUE(OpenMove());
  Screenshot("event_move_buzzers");
  // Each stands whole on the screen, on its seat's side, turned to its player.
  const engine::Vec2 size = app->Find("Move")->Size();
  struct Side {
    bool nearX;  // the seat's edge is a left or right one
    float edge;  // the coordinate of that edge
    float turn;
  };
  const Side seats[] = {{false, 0, 0}, {true, 0, -90}, {false, size.y, 180}, {true, size.x, 90}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(BuzzerShown(i));
    const engine::Vec2 c = Centre(i);
    const float distance = std::abs((seats[i].nearX ? c.x : c.y) - seats[i].edge);
    EXPECT_NEAR(distance, SeatBuzzer::INSET, 1.0f) << "the badge whole, close to its player";
    EXPECT_FLOAT_EQ(app->Find(Buzzer(i))->Rotation(), seats[i].turn);
  }
  EXPECT_EQ(TextOf(Buzzer(2) + "/Name"), "Cleo");

  ASSERT_TRUE(TapBuzzer(2));
  const RandomEventInfo* drawn = PlayerAt(2).RandomEventInfo;
  ASSERT_NE(drawn, nullptr);
  EXPECT_EQ(app->ActiveScene(), drawn->sceneName);
  EXPECT_EQ(Manager().ActivePlayer(), Manager().Players()[2]);
  const auto events = trace.Of("event");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["player"], PlayerAt(2).Id);
  EXPECT_EQ(events[0]["kind"], drawn->sceneName);
  EXPECT_FALSE(events[0]["again"]);
  // The move screen's instruction falls silent for the event.
  EXPECT_FALSE(app->IsShown("Move/Screen"));

  // Another scene going away changes nothing; the event's own does.
  engine::SceneManager::SceneUnloaded().Emit("Credits");
  app->Driver().RunSeconds(0.5);
  EXPECT_FALSE(app->IsShown("Move/Screen"));
}

TEST_F(RandomEventTriggerScreen, ACompletedEventLeavesNoBuzzerForTheRestOfTheIntervalOnly) {
  Start(3, 3);
  Hold(1, "ActionEvent");
  ASSERT_TRUE(OpenMove());
  ASSERT_TRUE(TapBuzzer(1));
  ASSERT_TRUE(TapBackToMove("ActionEvent/Screen/Buttons/Next"));
  // Back from the hand-over of the marker, the same interval: still none.
  ASSERT_TRUE(OpenMove());
  EXPECT_TRUE(BuzzerShown(0));
  EXPECT_EQ(app->Find(Buzzer(1)), nullptr);
  EXPECT_TRUE(BuzzerShown(2));
  // The next interval: everybody again, the kind drawn afresh.
  Manager().AdvanceAfterMiniGame();
  ASSERT_TRUE(OpenMove());
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(BuzzerShown(i)) << i;
  EXPECT_EQ(PlayerAt(1).RandomEventInfo, nullptr);
}

TEST_F(RandomEventTriggerScreen, WithNothingToDrawTheMoveScreenComesBackWithoutThatBuzzer) {
  Start(2, 3);
  // A host that offers only the joker event: nobody has used a joker.
  EventSettings settings = EventSettings::Current();
  const EventSettings shipped = settings;
  auto joker = std::make_shared<JokerEventInfo>();
  joker->sceneName = "JokerEvent";
  settings.randomEvents = {joker};
  EventSettings::Install(settings);
  ASSERT_TRUE(OpenMove());
  ASSERT_TRUE(app->Driver().Tap(Buzzer(0)));
  app->Driver().RunSeconds(1.5);
  EventSettings::Install(shipped);
  EXPECT_EQ(app->ActiveScene(), "Move");
  EXPECT_TRUE(app->IsShown("Move/Screen"));
  EXPECT_TRUE(app->Find("Move/Screen")->InteractableInHierarchy());
  EXPECT_FALSE(BuzzerShown(0));
  EXPECT_TRUE(BuzzerShown(1));
  EXPECT_EQ(PlayerAt(0).RandomEventInfo, nullptr);
  EXPECT_TRUE(trace.Of("event").empty());
  // The move screen still leads on.
  ASSERT_TRUE(app->Tap("Move/Screen/Next"));
  EXPECT_TRUE(app->WaitForScene("ExtraMarker"));
}

TEST_F(RandomEventTriggerScreen, TheBuzzersStayAtTheSeatsWhenTheScreenTurnsToAPlayerAcross) {
  Start(3, 3);
  Layout::SetAutoRotate(true);
  Hold(2, "CardEvent");  // the seat at the top edge
  ASSERT_TRUE(OpenMove());
  engine::Node* layer = app->Find("Move/Screen/PlayerBuzzers");
  ASSERT_NE(layer, nullptr);
  EXPECT_FLOAT_EQ(layer->Rotation(), 0);
  ASSERT_TRUE(TapBuzzer(2));
  EXPECT_EQ(engine::DeviceScreen::Orientation(), engine::ScreenOrientation::PortraitUpsideDown);
  ASSERT_TRUE(TapBackToMove("CardEvent/Screen/Buttons/Cancel"));
  EXPECT_FLOAT_EQ(layer->Rotation(), 180);
  Screenshot("event_move_buzzers_turned");
  // A player at the bottom turns it back.
  Hold(0, "MoveEvent");
  ASSERT_TRUE(TapBuzzer(0));
  ASSERT_TRUE(TapBackToMove("MoveEvent/Screen/Buttons/Cancel"));
  EXPECT_EQ(engine::DeviceScreen::Orientation(), engine::ScreenOrientation::Portrait);
  EXPECT_FLOAT_EQ(layer->Rotation(), 0);
}
