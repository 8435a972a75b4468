// A completed random event is saved with its effect at once, so a restart
// neither repeats it nor loses it: the player's event of this interval is
// had, the card event stays used up, a joker given back stays given back,
// the extra question's points stay won.
#include <gtest/gtest.h>

#include "event_fixture.h"
#include "events/random_event_info.h"
#include "game/saved_game.h"

using namespace spl;
using namespace eventtest;

namespace {

class EventSaved : public EventTest {
 protected:
  SavedGame Saved() {
    const LoadedGame loaded = SavedGameStore::Read();
    EXPECT_EQ(loaded.kind, LoadedGame::Found) << loaded.reason;
    return loaded.game;
  }
};

}  // namespace

TEST_F(EventSaved, ACompletedEventIsInTheSavedGameAndComesBackWithIt) {
  for (const char* scene : {"ActionEvent", "CardEvent", "JokerEvent"}) {
    SCOPED_TRACE(scene);
    const bool card = std::string(scene) == "CardEvent", joker = std::string(scene) == "JokerEvent";
    Start(3, 3);
    PlayerAt(0).UsedJokers = {1};
    Hold(0, scene);
    ASSERT_TRUE(OpenMove());
    ASSERT_TRUE(TapBuzzer(0));
    const std::string root = std::string(scene) + "/Screen";
    ASSERT_TRUE(TapBackToMove(root + "/Buttons/Cancel"));
    EXPECT_FALSE(Saved().players[0].hasTriggeredRandomEvent) << "a cancelled event is not had";

    ASSERT_TRUE(TapBuzzer(0));
    ASSERT_TRUE(TapBackToMove(root + "/Buttons/Next"));
    const SavedGame saved = Saved();
    EXPECT_EQ(saved.scene, "Move");
    EXPECT_TRUE(saved.players[0].hasTriggeredRandomEvent);
    EXPECT_FALSE(saved.players[1].hasTriggeredRandomEvent);
    EXPECT_EQ(saved.cardEventIsAvailable, !card);
    EXPECT_EQ(saved.players[0].usedJokers.empty(), joker);

    // A restart: the flag starts afresh, the saved game sets it back.
    CardEventInfo::isAvailable = true;
    PlayerAt(0).HasTriggeredRandomEvent = false;
    ASSERT_TRUE(Manager().ResumeSavedGame(nullptr));
    ASSERT_TRUE(app->WaitForScene("Move"));
    app->Driver().RunSeconds(1);
    EXPECT_EQ(CardEventInfo::isAvailable, !card);
    EXPECT_FALSE(BuzzerShown(0)) << "the event of this interval was had before the restart";
    EXPECT_TRUE(BuzzerShown(1));
    EXPECT_EQ(PlayerAt(0).UsedJokers.empty(), joker);
  }
}

TEST_F(EventSaved, TheExtraQuestionsPointsAreSavedWithItsResult) {
  Start(2, 3);
  Hold(0, "ExtraQuestionEvent");
  const int before = PlayerAt(0).Score;
  ASSERT_TRUE(OpenMove());
  ASSERT_TRUE(TapBuzzer(0));
  app->Driver().RunSeconds(8);  // the introduction, the question, the prompt
  const std::string root = "ExtraQuestionEvent/Screen";
  const std::string task = TextOf(root + "/Game/Card/Question");
  const int right = std::stoi(task.substr(task.find(' ') + 1)) % 2 == 1 ? 0 : 1;
  ASSERT_TRUE(Tap(root + "/Game/Content/Answers/Slot" + std::to_string(right) + "/Answer" + std::to_string(right), 2.5));
  ASSERT_TRUE(Tap(root + "/Game/Next/Button", 4));
  const SavedGame saved = Saved();
  EXPECT_EQ(saved.scene, "Move");
  EXPECT_EQ(saved.players[0].score, before + 2);
  EXPECT_TRUE(saved.players[0].hasTriggeredRandomEvent);
}
