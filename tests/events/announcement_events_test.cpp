// The action, card, move and joker events on the real screens: the overlay
// over the move screen, cancelled and reopened (the same line), completed
// (the buzzer goes, the kind's effect). Screenshots: event_<kind>.
#include <gtest/gtest.h>

#include "event_fixture.h"
#include "events/random_event_info.h"
#include "ui/player_pieces.h"

using namespace spl;
using namespace eventtest;

namespace {

class AnnouncementEvents : public EventTest {};

}  // namespace

// Takes each kind through the same path: open by the buzzer, cancel, open again, complete.
// Cancelling must leave the player's state as it was, and only completing may apply the effect.
TEST_F(AnnouncementEvents, CancelKeepsTheEventAndItsLineNextCompletesItWithTheKindsEffect) {
  struct Case {
    const char* scene;
    const char* headline;  // for Anna (player 0)
    const char* linePrefix;
    const char* shot;
  };
  for (const Case& c : {Case{"ActionEvent", "Aktion für Anna!", "Voice/Event/Action/", "event_action"},
                        Case{"CardEvent", "Eine Karte für Anna!", "Voice/Event/Card/", "event_card"},
                        Case{"MoveEvent", "Anna darf weiterziehen!", "Voice/Event/Move/", "event_move"},
                        Case{"JokerEvent", "Anna bekommt den TIPPJOKER zurück!", "Voice/Event/Joker/", "event_joker"}}) {
    SCOPED_TRACE(c.scene);
    // The exact counts of voice lines and records below need a trace that begins anew with each
    // kind.
    Start(3, 3);
    // One used joker gives the joker event something to return, and lets the other kinds show that
    // they leave it alone.
    PlayerAt(0).UsedJokers = {1};
    Hold(0, c.scene);
    ASSERT_TRUE(OpenMove());
    ASSERT_TRUE(TapBuzzer(0));
    const std::string root = std::string(c.scene) + "/Screen";
    EXPECT_EQ(TextOf(root + "/Card/Column/Headline"), c.headline);
    // An assertion that stops the test, because the next line reads index 1.
    ASSERT_EQ(trace.Voice().size(), 2u);  // the move screen's instruction, then the event's line
    const std::string line = trace.Voice()[1];
    // rfind with position 0 tests for a prefix. Only the folder is fixed by the kind; the line
    // within it may be any.
    EXPECT_EQ(line.rfind(c.linePrefix, 0), 0u) << line;
    EXPECT_FALSE(TextOf(root + "/Card/Column/Line").empty()) << "the moderator's words stand on the card";
    EXPECT_FALSE(app->IsShown("Move/Screen"));
    Screenshot(c.shot);

    // Cancelled: the buzzer stays, nothing is completed; reopened: the same line.
    ASSERT_TRUE(TapBackToMove(root + "/Buttons/Cancel"));
    EXPECT_TRUE(BuzzerShown(0));
    EXPECT_FALSE(PlayerAt(0).HasTriggeredRandomEvent);
    EXPECT_EQ(PlayerAt(0).UsedJokers, std::set<int>{1});
    EXPECT_TRUE(CardEventInfo::isAvailable);
    ASSERT_TRUE(TapBuzzer(0));
    // Looks at the last entry, since the return to the move screen may have added lines in
    // between.
    EXPECT_EQ(trace.Voice().back(), line);
    EXPECT_EQ(TextOf(root + "/Card/Column/Headline"), c.headline);

    // Completed: this buzzer goes, the others stay.
    ASSERT_TRUE(TapBackToMove(root + "/Buttons/Next"));
    EXPECT_TRUE(PlayerAt(0).HasTriggeredRandomEvent);
    EXPECT_FALSE(BuzzerShown(0));
    EXPECT_TRUE(BuzzerShown(1));
    EXPECT_TRUE(BuzzerShown(2));
    const auto events = trace.Of("event");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["kind"], c.scene);
    EXPECT_EQ(events[1]["kind"], c.scene);
    EXPECT_EQ(events[1]["player"], PlayerAt(0).Id);

    // For MoveEvent both flags are false, so the card event must still be available and the used
    // joker must still be there.
    const bool card = std::string(c.scene) == "CardEvent", joker = std::string(c.scene) == "JokerEvent";
    EXPECT_EQ(CardEventInfo::isAvailable, !card) << "only the card event uses itself up";
    EXPECT_EQ(PlayerAt(0).UsedJokers.empty(), joker) << "only the joker event gives a joker back";
    const auto returned = trace.Of("joker");
    EXPECT_EQ(returned.size(), joker ? 1u : 0u);
    // The count above is only an expectation and does not stop the test, so the list is checked
    // again before index 0 is read.
    if (joker && !returned.empty()) {
      EXPECT_EQ(returned[0]["joker"], 1);
      EXPECT_TRUE(returned[0]["returned"]);
    }
    if (card) {
      // isAvailable is static and outlasts a game, so starting one has to set it back.
      ASSERT_TRUE(Manager().StartGame());
      EXPECT_TRUE(CardEventInfo::isAvailable) << "a new game brings the card event back";
    }
  }
}

TEST_F(AnnouncementEvents, TheJokerEventNamesOneOfTheUsedJokersAndTheSameAfterACancel) {
  Start(2, 4);
  // With two used jokers either may be named, so the test reads the choice from the headline and
  // derives the rest from it: 0 for STREICHJOKER, 2 for VETOJOKER.
  PlayerAt(1).UsedJokers = {0, 2};
  Hold(1, "JokerEvent");
  ASSERT_TRUE(OpenMove());
  ASSERT_TRUE(TapBuzzer(1));
  const std::string headline = TextOf("JokerEvent/Screen/Card/Column/Headline");
  const bool elimination = headline == "Ben bekommt den STREICHJOKER zurück!";
  EXPECT_TRUE(elimination || headline == "Ben bekommt den VETOJOKER zurück!") << headline;
  EXPECT_EQ(TextOf("JokerEvent/Screen/Card/Column/Picture/Marker/Symbol"), JokerSymbol(elimination ? 0 : 2));
  ASSERT_TRUE(TapBackToMove("JokerEvent/Screen/Buttons/Cancel"));
  ASSERT_TRUE(TapBuzzer(1));
  // The choice is kept over the cancel, not drawn again.
  EXPECT_EQ(TextOf("JokerEvent/Screen/Card/Column/Headline"), headline);
  ASSERT_TRUE(TapBackToMove("JokerEvent/Screen/Buttons/Next"));
  // Only the named joker comes back: if it was 0, the set still holds 2.
  EXPECT_EQ(PlayerAt(1).UsedJokers, std::set<int>{elimination ? 2 : 0});
}

TEST_F(AnnouncementEvents, TheMoveEventWalksTheFigureOneTwoAndThreeSpacesInTurn) {
  Start(2, 3);
  Hold(0, "MoveEvent");
  ASSERT_TRUE(OpenMove());
  ASSERT_TRUE(app->Driver().Tap(Buzzer(0)));
  ASSERT_TRUE(app->Driver().RunUntil([&] { return app->ActiveScene() == "MoveEvent"; }, 10));
  const std::string board = "MoveEvent/Screen/Card/Column/Picture/GameBoardPart/";
  auto* marker = app->Find(board + "PlayerMarker");
  ASSERT_NE(marker, nullptr);
  // Every distance below is measured from here, so this has to be read before the figure sets off.
  const float x0 = marker->AnchoredPosition().x;
  // Sample the walk: the figure's farthest point while each highlight shows.
  std::vector<float> farthest(3, x0);
  // The highlights in the order they appeared. An entry is added only on a change, so frames
  // showing 0, 0, 1, 1 give 0, 1.
  std::vector<int> order;
  bool shot = false;
  // 840 frames have to cover all three walks and the beginning of the next round.
  for (int frame = 0; frame < 60 * 14; ++frame) {
    app->Driver().RunFrames(1);
    // A highlight counts only when almost fully opaque, which keeps those still fading in or out
    // from being credited with the figure's position.
    for (int i = 0; i < 3; ++i)
      if (app->Find(board + "Space" + std::to_string(i))->Alpha() > 0.99f) {
        farthest[static_cast<std::size_t>(i)] = std::max(farthest[static_cast<std::size_t>(i)], marker->AnchoredPosition().x);
        if (order.empty() || order.back() != i) order.push_back(i);
        if (i == 2 && !shot && marker->Alpha() > 0.99f) {
          Screenshot("event_move_walking");  // on its way to the third space
          shot = true;
        }
      }
  }
  // One highlight after the other, then from the start again.
  ASSERT_GE(order.size(), 4u);
  EXPECT_EQ((std::vector<int>(order.begin(), order.begin() + 4)), (std::vector<int>{0, 1, 2, 0}));
  // The first walk gives the width of one space, and the longer walks are measured against it: if
  // it is 50, they must reach 100 and 150.
  const float space = farthest[0] - x0;
  // Without this lower bound a figure that never moved would pass, as all distances would be zero.
  EXPECT_GT(space, 20.0f);
  EXPECT_NEAR(farthest[1] - x0, 2 * space, 1.0f);
  EXPECT_NEAR(farthest[2] - x0, 3 * space, 1.0f);
  // The figure ends each walk on its highlight.
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(app->Find(board + "Space" + std::to_string(i))->AnchoredPosition().x, x0 + space * static_cast<float>(i + 1), 1.0f);
}
