// The extra question on the real screen (its points through the result, the
// question kept over a cancel, the spoken solution after the tap) and the
// block list of its database. Screenshots: event_extra_question_*.
#include <gtest/gtest.h>

#include <set>

#include "app/shared/utility.h"
#include "audio/audio_manager.h"
#include "engine/audio/audio_engine.h"
#include "engine/storage/preferences.h"
#include "event_fixture.h"
#include "events/extra_question_content.h"
#include "game/block_list_store.h"
#include "game/minigame_info.h"
#include "support/question_db.h"

using namespace spl;
using namespace eventtest;

namespace {

// Exercises the extra question at two levels. The screen tests run the whole app: OpenFor starts a
// game and taps player 0's buzzer, then taps on the paths built here are checked against the
// labels, the scores and the trace. The block list tests need no app; they write a database and a
// stored list, call ReadExtraQuestion and compare the drawn id and the list it leaves. Both levels
// rely on WriteExtraQuestionDb giving odd ids item 1 as their solution.
const std::string kRoot = "ExtraQuestionEvent/Screen";
std::string Answer(int i) { return kRoot + "/Game/Content/Answers/Slot" + std::to_string(i) + "/Answer" + std::to_string(i); }
const std::string kNext = kRoot + "/Game/Next/Button";
const std::string kCancel = kRoot + "/Game/Cancel";

class ExtraQuestionScreen : public EventTest {
 protected:
  // Opens the extra question for player 0 and waits for its answers.
  void OpenFor(int players, const std::string& introShot = "") {
    Start(players, 3);
    // Fixes the kind before the tap, so the buzzer opens this event and not a randomly drawn one.
    Hold(0, "ExtraQuestionEvent");
    ASSERT_TRUE(OpenMove());
    ASSERT_TRUE(TapBuzzer(0));
    if (!introShot.empty()) Screenshot(introShot);  // the placeholder shakes through the introduction
    app->Driver().RunSeconds(8);  // the introduction, the question, the prompt
  }
  // The question on the board and which answer is right (1 or 2).
  int Solution() {
    // The id is read back from the shown text: for "Frage 7?" stoi starts after the space and
    // stops at the question mark, giving 7, which is odd, so item 1 is right.
    const std::string task = TextOf(kRoot + "/Game/Card/Question");
    const int id = std::stoi(task.substr(task.find(' ') + 1));
    return id % 2 == 1 ? 1 : 2;
  }
  std::string ResultPath(const std::string& rest) { return kRoot + "/Result/Result/Card/" + rest; }
};

}  // namespace

TEST_F(ExtraQuestionScreen, ARightAnswerIsWorthTwoPointsAndAWrongOneNothing) {
  struct Case {
    bool right;
    bool sfx;
    const char* key;
    const char* shot;
  };
  // Each case varies two things at once: the right answer runs with sound effects, the wrong one
  // without, which covers both timings of the spoken solution.
  for (const Case& c : {Case{true, true, "Result.ExtraQuestion.Correct", "right"},
                        Case{false, false, "Result.ExtraQuestion.Incorrect", "wrong"}}) {
    SCOPED_TRACE(c.key);
    OpenFor(3, c.right ? "event_extra_question_intro" : "");
    AudioManager::Instance()->SetSfxEnabled(c.sfx);
    if (c.right) Screenshot("event_extra_question");
    EXPECT_EQ(TextOf(kRoot + "/Game/Card/Headline"), "Extrafrage für Anna!");
    EXPECT_TRUE(app->IsShown(Answer(0)) && app->IsShown(Answer(1)));
    EXPECT_EQ(TextOf(Answer(0) + "/Text"), "Ja");
    const std::vector<int> before = {PlayerAt(0).Score, PlayerAt(1).Score, PlayerAt(2).Score};
    // Solutions count from 1, so 3 minus the solution is the other answer (1 becomes 2, 2 becomes
    // 1). Answer() counts from 0, hence the tapped - 1 below.
    const int tapped = c.right ? Solution() : 3 - Solution();

    // Read before the tap, on the audio clock that the traced clip starts are compared with; the
    // trace is cleared so that the last clip found belongs to this tap.
    const double tapAt = engine::AudioEngine::Current()->DspTime();
    trace.lines.clear();
    ASSERT_TRUE(Tap(Answer(tapped - 1), 2.5));
    Screenshot(std::string("event_extra_question_") + c.shot);
    EXPECT_TRUE(PlayerAt(0).HasTriggeredRandomEvent) << "answered: the event is completed";
    EXPECT_FALSE(app->IsShown(kCancel));
    EXPECT_TRUE(app->IsShown(Answer(tapped - 1) + (c.right ? "/Icon/Tick" : "/Icon/Cross")));
    const auto answers = trace.Of("answer");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0]["correct"], c.right);
    EXPECT_EQ(answers[0]["value"], tapped);
    EXPECT_EQ(answers[0]["n"], 0);
    // The spoken solution: a second after the tap, or at once without sound effects.
    const auto clips = trace.Of("audio.clip");
    ASSERT_FALSE(clips.empty());
    const double delay = clips.back()["start"].get<double>() - tapAt;
    if (c.sfx) EXPECT_NEAR(delay, 1.0, 0.1);
    else EXPECT_LT(delay, 0.1);
    // A second answer is nothing.
    ASSERT_TRUE(Tap(Answer(2 - tapped)));
    // The trace still holds the first answer, so a count of one shows that the tap on the other
    // button, 2 - tapped counted from 0, added nothing.
    EXPECT_EQ(trace.Of("answer").size(), 1u);

    ASSERT_TRUE(Tap(kNext, 4));
    Screenshot(std::string("event_extra_question_result_") + c.shot);
    EXPECT_EQ(trace.Of("result").back()["key"], c.key);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(PlayerAt(i).Score, before[static_cast<std::size_t>(i)] + (c.right && i == 0 ? 2 : 0)) << i;
    const auto scores = trace.Of("score");
    // A wrong answer must leave no score line at all, not one worth zero points.
    ASSERT_EQ(scores.size(), c.right ? 1u : 0u);
    if (c.right) {
      EXPECT_EQ(scores[0]["reason"], "extraquestion");
    }

    ASSERT_TRUE(TapBackToMove(ResultPath("Next/Button")));
    EXPECT_FALSE(BuzzerShown(0));
    EXPECT_TRUE(BuzzerShown(1));
    AudioManager::Instance()->SetSfxEnabled(true);
  }
}

TEST_F(ExtraQuestionScreen, ACancelledQuestionComesBackTheSameAndIsBlockedOnce) {
  OpenFor(2);
  const std::string database = Manager().ExtraQuestionDatabase;
  const std::string question = TextOf(kRoot + "/Game/Card/Question");
  const std::string stored = BlockListStore::Get(database);
  // Cuts out the bare number: "Frage 12?" has 9 characters with the space at 5, so 9 - 5 - 2 = 2
  // characters are taken from position 6, giving "12" without the question mark.
  const std::string id = question.substr(question.find(' ') + 1, question.size() - question.find(' ') - 2);
  EXPECT_EQ(stored, id) << "the new question is blocked";
  const std::vector<std::string> voice = trace.Voice();
  // Also makes the step back of three from the end further down valid.
  ASSERT_GE(voice.size(), 4u);  // the move screen's, then introduction, question, prompt

  ASSERT_TRUE(TapBackToMove(kCancel));
  EXPECT_FALSE(PlayerAt(0).HasTriggeredRandomEvent);
  EXPECT_TRUE(BuzzerShown(0));
  trace.lines.clear();
  ASSERT_TRUE(TapBuzzer(0));
  app->Driver().RunSeconds(8);
  EXPECT_EQ(TextOf(kRoot + "/Game/Card/Question"), question);
  EXPECT_EQ(BlockListStore::Get(database), stored);
  // The trace was cleared before the second opening, so no "question" line means that nothing was
  // drawn anew.
  EXPECT_TRUE(trace.Of("question").empty());
  // The same voice set and question clip.
  const std::vector<std::string> again = trace.Voice();
  ASSERT_EQ(again.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(voice.end() - 3, voice.end()), again);
}

// The database exists here but its table has no rows. The buzzer is tapped through the driver
// because TapBuzzer waits for the event's scene to be the active one; this test waits for a scene
// to be unloaded instead.
TEST_F(ExtraQuestionScreen, WithoutAnyQuestionTheMoveScreenComesBackAndTheEventStaysOpen) {
  Start(2, 3, 0);
  Hold(0, "ExtraQuestionEvent");
  ASSERT_TRUE(OpenMove());
  ASSERT_TRUE(app->Driver().Tap(Buzzer(0)));
  ASSERT_TRUE(app->Driver().RunUntil([&] { return !trace.Of("scene.unload").empty(); }, 10));
  app->Driver().RunSeconds(1);
  EXPECT_EQ(app->ActiveScene(), "Move");
  EXPECT_TRUE(app->IsShown("Move/Screen"));
  EXPECT_TRUE(BuzzerShown(0));
  EXPECT_FALSE(PlayerAt(0).HasTriggeredRandomEvent);
  ASSERT_EQ(trace.Of("error").size(), 1u);
  EXPECT_EQ(trace.Of("error")[0]["where"], "ExtraQuestionEvent");
}

// --- the block list of the database -------------------------------------------------

namespace {

class ExtraQuestionBlockList : public ::testing::Test {
 protected:
  void SetUp() override {
    // WriteExtraQuestionDb gets its path from the same folder, so ReadExtraQuestion finds the
    // table written by the test.
    Utility::SetDatabaseFolder(dir.Path());
    ASSERT_TRUE(engine::Preferences::Open(dir.File("preferences.sqlite")));
    game.ExtraQuestionDatabase = "ExtraQuestion.db";
  }
  // Runs before the fixture's members are destroyed, so the preferences are closed while their
  // folder object still exists.
  void TearDown() override { engine::Preferences::Close(); }
  // Both ends are included and the ids ascend; since new ids are appended, the highest one counts
  // as the most recently asked.
  static std::string Range(int from, int to) {
    std::string s;
    for (int i = from; i <= to; ++i) s = Utility::AddCommaSeperated(s, i);
    return s;
  }
  testsupport::TempDir dir;
  GameState game;
};

}  // namespace

TEST_F(ExtraQuestionBlockList, EveryQuestionOnceThenOnlyTheTenLastStayBlocked) {
  struct Case {
    const char* what;
    int rows;
    std::string blocked;
    std::set<int> allowed;   // where the draw may land
    std::string keptBefore;  // the stored list is this + "," + the new id
    const char* step;
  };
  std::set<int> firstFifteen, all8;
  for (int i = 1; i <= 15; ++i) firstFifteen.insert(i);
  for (int i = 1; i <= 8; ++i) all8.insert(i);
  // With 25 rows all blocked, the list shrinks to its last ten, 16 to 25, which frees 1 to 15.
  // With 8 rows and the list 1 to 8, keeping ten would free nothing, so the list is emptied. In
  // the last case the list has 13 entries; its last ten are 23, 24 and 1 to 8, which still block
  // all 8 rows, so it is cleared.
  for (const Case& c : {
           Case{"some asked", 25, Range(1, 23), {24, 25}, Range(1, 23), "base"},
           Case{"all asked", 25, Range(1, 25), firstFifteen, Range(16, 25), "shortened"},
           Case{"all asked, ten or fewer in the list", 8, Range(1, 8), all8, "", "shortened"},
           Case{"the ten last block everything", 8, Range(20, 24) + "," + Range(1, 8), all8, "", "cleared"},
       }) {
    SCOPED_TRACE(c.what);
    WriteExtraQuestionDb(dir.File(game.ExtraQuestionDatabase), c.rows);
    BlockListStore::Set(game.ExtraQuestionDatabase, c.blocked);
    TraceLog trace;
    std::string error;
    auto q = ReadExtraQuestion(game, &error);
    ASSERT_TRUE(q) << error;
    EXPECT_TRUE(c.allowed.count(q->id)) << q->id;
    // Checks the trimming and the appending together: what was kept comes first, the drawn id
    // last.
    EXPECT_EQ(BlockListStore::Get(game.ExtraQuestionDatabase), Utility::AddCommaSeperated(c.keptBefore, q->id));
    ASSERT_EQ(trace.Of("question").size(), 1u);
    EXPECT_EQ(trace.Of("question")[0]["step"], c.step);
  }
}

TEST_F(ExtraQuestionBlockList, AListThatIsNotOnlyNumbersBlocksItsNumbersAndChangesNoQuery) {
  WriteExtraQuestionDb(dir.File(game.ExtraQuestionDatabase), 25);
  // Ids 2 to 25 are blocked out of 25 rows, which leaves only row 1. Taken as part of the query,
  // the trailing text would match every row, and the draw could land on another id.
  BlockListStore::Set(game.ExtraQuestionDatabase, Range(2, 25) + ",0) OR 1=1 --");
  std::string error;
  auto q = ReadExtraQuestion(game, &error);
  ASSERT_TRUE(q) << error;
  EXPECT_EQ(q->id, 1);
  EXPECT_EQ(q->task, "Frage 1?");
  EXPECT_EQ(q->solution, 1);
}
