// The quiz on the real screen: the verdict and its points, the substitute
// after a wrong first answer, the three jokers, and answers that come too
// fast. Screenshots: mini_quiz_*, mini_joker_*.
#include <gtest/gtest.h>

#include "game/block_list_store.h"
#include "minigame_fixture.h"

using namespace spl;
using namespace minigametest;

namespace {

// `i` counts from 0, while `QuizContent::solution` and the traced "value" count from 1: a solution
// of 3 is `Answer(2)`. The index appears twice in the path, once for the slot and once for the
// answer inside it.
std::string Answer(int i) {
  return "Quiz/Screen/Game/Content/Answers/Slot" + std::to_string(i) + "/Answer" + std::to_string(i);
}
const char* kNext = "Quiz/Screen/Game/Next";
const char* kResultNext = "Quiz/Screen/Result/Result/Card/Next/Button";
const char* kSubstituteNext = "Quiz/Screen/Substitute/Content/Next";
std::string Joker(int id) { return "Quiz/Screen/Jokers/Joker" + std::to_string(id); }
std::string Dialog(int id) { return "Quiz/Screen/JokerDialog" + std::to_string(id) + "/Card"; }

class QuizScreen : public MiniGameTest {
 protected:
  // A KnowIt of phase `phase` whose right answer is item `solution`.
  void OpenQuiz(int players, int solution, int phase = 1) {
    // The order matters: `Start` has to set up the game before there is a current content to
    // change, and the changed solution is handed back through `Use` before the screen opens. Only
    // the number of the right item is replaced; the texts stay as they were.
    Start(players, "KnowIt", phase);
    auto q = Current<QuizContent>();
    q->solution = solution;
    Use(q);
    // A fatal assertion leaves only this helper, so the calling test goes on with the failure
    // recorded.
    ASSERT_TRUE(Open("Quiz"));
  }
  bool HasIcon(int answer, const char* kind) {
    return Shown(Answer(answer) + "/Icon/" + kind);
  }
  // Gives zero-based indices in ascending order, so a result can be compared directly with a
  // literal such as {0, 1, 2, 3}.
  std::vector<int> ShownAnswers() {
    std::vector<int> shown;
    for (int i = 0; i < 4; ++i)
      if (Shown(Answer(i))) shown.push_back(i);
    return shown;
  }
  // Takes a joker through both steps of its dialog in one go. The elimination and veto tests tap
  // the same path by hand because they take screenshots between the steps.
  void UseJoker(int id) {
    ASSERT_TRUE(Tap(Joker(id)));
    ASSERT_TRUE(Tap(Dialog(id) + "/Step1/Yes"));
    ASSERT_TRUE(Tap(Dialog(id) + "/Step2/Use"));
  }
};

}  // namespace

// Solution 3 means that the tap on index 2 is right, and the trace reports it as value 3. The
// score is read before the tap, so the check covers just the points of this answer.
TEST_F(QuizScreen, ARightFirstAnswerScoresByPhaseAndEndsTheMiniGame) {
  OpenQuiz(2, 3, 2);
  Screenshot("mini_quiz_question");
  const int before = PlayerAt(0).Score;
  ASSERT_TRUE(Tap(Answer(2)));
  Screenshot("mini_quiz_right");
  EXPECT_TRUE(HasIcon(2, "Tick"));
  // The other three answers must carry no icon at all, neither tick nor cross.
  for (int i : {0, 1, 3}) EXPECT_FALSE(Shown(Answer(i) + "/Icon")) << i;
  auto answers = trace.Of("answer");
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_TRUE(answers[0]["correct"]);
  EXPECT_EQ(answers[0]["value"], 3);
  EXPECT_EQ(answers[0]["player"], PlayerAt(0).Id);
  ASSERT_TRUE(Tap(kNext, 3));
  Screenshot("mini_quiz_result_right");
  EXPECT_EQ(trace.Of("result").back()["key"], "Result.Correct");
  EXPECT_EQ(PlayerAt(0).Score, before + 4);  // phase 2: 1 + 3
  ASSERT_TRUE(Tap(kResultNext));
  EXPECT_TRUE(app->WaitForScene("Move"));
  // The size is tested first because `back()` must not be called on an empty list; a trace without
  // "active" entries passes as well.
  EXPECT_TRUE(trace.Of("active").size() == 0 || !trace.Of("active").back()["substitute"]);  // nobody took over
}

// Plays two whole rounds with solution 3, so index 2 is right. Anna always misses with index 0;
// then Ben either hits with index 2 for 2 points or misses with index 1 for none.
TEST_F(QuizScreen, AfterAWrongFirstAnswerTheSubstituteAnswersTheSameQuestion) {
  struct Case {
    int substituteAnswer;
    const char* key;
    int substitutePoints;
  };
  // Each case opens its own game and ends in the Move scene; the scoped trace adds the expected
  // key to a failure message, which tells the two rounds apart.
  for (const Case& c : {Case{2, "Result.SubstitutePlayer.Correct", 2}, Case{1, "Result.SubstitutePlayer.Incorrect", 0}}) {
    SCOPED_TRACE(c.key);
    OpenQuiz(2, 3);
    // Read after the game is open, so that each round is measured from its own starting scores.
    const int anna = PlayerAt(0).Score, ben = PlayerAt(1).Score;
    ASSERT_TRUE(Tap(Answer(0)));
    Screenshot("mini_quiz_wrong");
    // Nothing gives the right answer away: the substitute gets the same question.
    EXPECT_TRUE(HasIcon(0, "Cross"));
    EXPECT_FALSE(Shown(Answer(2) + "/Icon"));
    ASSERT_TRUE(Tap(kNext, 3));
    EXPECT_EQ(trace.Of("result").back()["key"], "Result.Incorrect1");  // phase 1 costs nothing
    EXPECT_EQ(PlayerAt(0).Score, anna);
    ASSERT_TRUE(Tap(kResultNext, 1.5));
    Screenshot("mini_quiz_substitute");
    ASSERT_TRUE(Shown(kSubstituteNext));
    EXPECT_EQ(Manager().ActivePlayer()->Name, "Ben");
    ASSERT_TRUE(Tap(kSubstituteNext, 2.5));
    // Even the answer Anna got wrong is offered again, so the substitute chooses among all four.
    EXPECT_EQ(ShownAnswers(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_FALSE(Shown(Answer(0) + "/Icon"));  // the first answer's cross is gone
    EXPECT_TRUE(Shown("Quiz/Screen/Jokers/SubstituteInfo"));
    // The substitute gets an info panel in place of the jokers, so none of the three ids may be on
    // show.
    for (int id = 0; id < 3; ++id) EXPECT_FALSE(Shown(Joker(id)));
    ASSERT_TRUE(Tap(Answer(c.substituteAnswer)));
    // His answer is final: the right one shows in any case.
    EXPECT_TRUE(HasIcon(2, "Tick"));
    // In the right case the tapped answer is the solution itself and already has the tick, so a
    // cross is expected only when the two differ.
    if (c.substituteAnswer != 2) {
      EXPECT_TRUE(HasIcon(c.substituteAnswer, "Cross"));
      Screenshot("mini_quiz_substitute_wrong");
    }
    ASSERT_TRUE(Tap(kNext, 3));
    const auto result = trace.Of("result").back();
    EXPECT_EQ(result["key"], c.key);
    // The substitute comes first in the arguments and the player he stood in for second.
    EXPECT_EQ(result["args"], (nlohmann::json{"Ben", "Anna"}));
    EXPECT_EQ(PlayerAt(1).Score, ben + c.substitutePoints);
    const auto answers = trace.Of("answer");
    // One entry for Anna and one for Ben, in that order, so index 1 is the substitute's.
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_TRUE(answers[1]["substitute"]);
    ASSERT_TRUE(Tap(kResultNext));
    EXPECT_TRUE(app->WaitForScene("Move"));
    // Without this the second round would still see the two answers of the first and count four
    // instead of two.
    trace.lines.clear();
  }
}

// Solution 4 is index 3, which leaves 0, 1 and 2 as candidates for removal. Which of them goes is
// left open: the test asks only that three answers remain and that index 3 is among them.
TEST_F(QuizScreen, TheEliminationJokerTakesOneWrongAnswerAwayForGood) {
  OpenQuiz(3, 4);
  ASSERT_TRUE(Tap(Joker(0)));
  Screenshot("mini_joker_elimination_ask");
  ASSERT_TRUE(Tap(Dialog(0) + "/Step1/Yes", 1.5));
  Screenshot("mini_joker_elimination_token");
  ASSERT_TRUE(Tap(Dialog(0) + "/Step2/Use"));
  Screenshot("mini_joker_elimination_used");
  const auto shown = ShownAnswers();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_NE(std::find(shown.begin(), shown.end(), 3), shown.end());  // never the right one
  // The used joker is recorded on the player, not on the screen, which is why it can still be
  // missing in a later minigame.
  EXPECT_EQ(PlayerAt(0).UsedJokers, std::set<int>{0});
  EXPECT_FALSE(Shown(Joker(0)));
  EXPECT_TRUE(Shown(Joker(1)));
  ASSERT_EQ(trace.Of("joker").size(), 1u);
  // An answer after the joker is judged as any other, and reports the joker.
  ASSERT_TRUE(Tap(Answer(3)));
  const auto answer = trace.Of("answer").at(0);
  EXPECT_TRUE(answer["correct"]);
  EXPECT_TRUE(answer["joker"]);
  // The joker stays used: Anna's next solo game offers only the other two.
  ASSERT_TRUE(Tap(kNext, 3));
  ASSERT_TRUE(Tap(kResultNext));
  ASSERT_TRUE(app->WaitForScene("Move"));
  // Looks for OrderIt among the first three minigames. The list counts from 0 but the minigame
  // number from 1, hence `k + 1`.
  for (int k = 0; k < 3; ++k)
    if (Manager().MiniGames()[static_cast<std::size_t>(k)]->name == "OrderIt") Manager().SetMiniGameNumber(k + 1);
  // Used jokers belong to a player, so the one who spent joker 0 has to be active again before the
  // next screen opens.
  Manager().SetActivePlayer(Manager().Players().front());
  ASSERT_TRUE(Open("OrderIt"));
  EXPECT_FALSE(Shown("OrderIt/Screen/Jokers/Joker0"));
  EXPECT_TRUE(Shown("OrderIt/Screen/Jokers/Joker1"));
  EXPECT_TRUE(Shown("OrderIt/Screen/Jokers/Joker2"));
}

// The block list is a comma-separated string, so both the list and the new id are wrapped in
// commas before the search. That way id 5 matches only a whole entry: ",15,52," does not contain
// ",5,".
TEST_F(QuizScreen, TheVetoJokerBringsANewQuestionOfTheSameKind) {
  OpenQuiz(2, 1);
  // Kind and id are kept before the joker replaces the content. The kind is compared as a pointer,
  // so it must be the very same entry afterwards, while the id must differ.
  const MiniGameInfo* kind = Manager().CurrentMiniGameInfo();
  const int oldId = Manager().CurrentMiniGameContent()->id;
  ASSERT_TRUE(Tap(Joker(2)));
  Screenshot("mini_joker_veto_ask");
  ASSERT_TRUE(Tap(Dialog(2) + "/Step1/Yes", 1.5));
  ASSERT_TRUE(Tap(Dialog(2) + "/Step2/Use"));
  // The cast gives null if the new content is not a quiz question, and the assertion then stops
  // the test before `fresh` is used.
  const auto fresh = std::dynamic_pointer_cast<QuizContent>(Manager().CurrentMiniGameContent());
  ASSERT_TRUE(fresh);
  EXPECT_NE(fresh->id, oldId);
  EXPECT_EQ(Manager().CurrentMiniGameInfo(), kind);
  const auto question = trace.Of("question");
  ASSERT_EQ(question.size(), 1u);
  EXPECT_EQ(question[0]["id"], fresh->id);
  EXPECT_EQ(question[0]["db"], kind->Database);
  // Recorded as played, and on the board with all four answers.
  EXPECT_NE(("," + BlockListStore::Get(kind->Database) + ",").find("," + std::to_string(fresh->id) + ","),
            std::string::npos);
  // Index 1 shows `item2`, which proves that the board was redrawn with the new question and not
  // just the content swapped.
  EXPECT_EQ(static_cast<engine::Text*>(app->Find(Answer(1) + "/Text"))->GetText(), fresh->item2);
  EXPECT_EQ(ShownAnswers().size(), 4u);
  EXPECT_FALSE(Shown(Joker(2)));
  Screenshot("mini_joker_veto_used");
  // The solution set by `OpenQuiz` belonged to the old question. The new one brings its own,
  // counted from 1, so 1 is taken off to get the index.
  ASSERT_TRUE(Tap(Answer(fresh->solution - 1)));
  EXPECT_TRUE(trace.Of("answer").at(0)["correct"]);
}

TEST_F(QuizScreen, TheTipJokerShowsTheHintAndStaysToBeReadAgain) {
  OpenQuiz(2, 2);
  const std::string hint = Manager().CurrentMiniGameContent()->hint;
  UseJoker(1);
  // Gives the dialog time to reach its third step, which holds the tip, before it is checked.
  Run(1);
  Screenshot("mini_joker_tip");
  EXPECT_TRUE(Shown(Dialog(1) + "/Step3"));
  EXPECT_EQ(static_cast<engine::Text*>(app->Find(Dialog(1) + "/Step3/Tip"))->GetText(), hint);
  ASSERT_TRUE(Tap(Dialog(1) + "/Step3/Close"));
  EXPECT_FALSE(Shown(Dialog(1)));
  // Unlike the elimination and veto jokers, which vanish after use, this one must stay on the
  // screen.
  EXPECT_TRUE(Shown(Joker(1)));
  ASSERT_TRUE(Tap(Joker(1)));
  EXPECT_TRUE(Shown(Dialog(1) + "/Step3"));  // straight to the tip
  EXPECT_FALSE(Shown(Dialog(1) + "/Step1"));
}

// With solution 2, index 0 is wrong and index 1 is right. Either tap may win; what counts is that
// one answer is traced and one icon appears, so the loser leaves no mark.
TEST_F(QuizScreen, TwoAnswersTappedInOneFrameAreJudgedOnce) {
  OpenQuiz(2, 2);
  TapTogether(Answer(0), Answer(1));
  Run(1);
  EXPECT_EQ(trace.Of("answer").size(), 1u);
  int icons = 0;
  for (int i = 0; i < 4; ++i) icons += Shown(Answer(i) + "/Icon") ? 1 : 0;
  EXPECT_EQ(icons, 1);
}
