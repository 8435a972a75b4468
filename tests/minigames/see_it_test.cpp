// SeeIt on the real screen, both variants: turns through the task card and
// the answers, a changed choice, the reveal of the whole photo, everybody
// right or nobody right. Screenshots: see_*.
#include <gtest/gtest.h>

#include "content/asset_bundle_manager.h"
#include "engine/bundle/bundle.h"
#include "engine/ui/image.h"
#include "engine/ui/toggle.h"
#include "minigame_fixture.h"

using namespace spl;
using namespace minigametest;

namespace {

const char* kCollapse = "SeeIt/Screen/Game/Board/Task/Content/Collapse";
const char* kConfirm = "SeeIt/Screen/Game/Confirm";
const char* kNext = "SeeIt/Screen/Game/Next";
const char* kToggle = "SeeIt/Screen/Game/AnswerToggle";
const char* kAnswers = "SeeIt/Screen/Game/Answers";
const char* kFull = "SeeIt/Screen/Game/Board/FullView";
const char* kDetail = "SeeIt/Screen/Game/Board/DetailView";
const char* kEmojis = "SeeIt/Screen/Game/Board/Emojis";
std::string Answer(int i) {
  return std::string(kAnswers) + "/Column/Slot" + std::to_string(i) + "/Answer" + std::to_string(i);
}

class SeeItScreen : public MiniGameTest {
 protected:
  void OpenSeeIt(int players, bool emoji) {
    StartIn(players, emoji);
    ASSERT_TRUE(Open("SeeIt"));
  }
  // The Emoji variant plays on the "weltwissen" set, whose bundle comes from
  // the content server's folder of the build (the shipped store has none).
  void StartIn(int players, bool emoji) {
    Start(players, "SeeIt", 3);
    if (!emoji) return;
    auto bundle = engine::Bundle::OpenFile(std::string(SPL_BUILD_DIR) + "/content-server/Android/seeitweltwissen",
                                           "seeitweltwissen");
    ASSERT_TRUE(bundle) << bundle.Error();
    AssetBundleManager::Instance()->AssetBundles()["seeitweltwissen"] = bundle.Value();
    Manager().SelectedExpansion = GameCatalog::Current().expansions.at(1);
    ASSERT_EQ(Manager().SelectedExpansion.seeItVariant, SeeItVariant::Emoji);
    Manager().CurrentMiniGameInfo()->AssetBundleName = "seeitweltwissen";
    auto q = Current<QuizContent>();
    q->id = 1;
    q->task = "Welches Wort steckt in diesen Emojis?";
    q->item1 = "Pfeilgift";
    q->item2 = "Regenschirm";
    q->item3 = "Wolkenbruch";
    q->item4 = "Regenbogen";
    q->solution = 4;
    Use(q);
  }
  int Solution() { return std::dynamic_pointer_cast<QuizContent>(Manager().CurrentMiniGameContent())->solution; }
  // One turn: start it, wait for the answers, pick `item` (1..4), confirm.
  void Turn(int item, double wait = 4) {
    ASSERT_TRUE(Tap(kCollapse, wait));
    ASSERT_TRUE(Tap(Answer(item - 1), 0.5));
    ASSERT_TRUE(Tap(kConfirm, 1.0));
  }
};

}  // namespace

TEST_F(SeeItScreen, RegularRevealsTheWholePhotoAndScoresEveryoneRight) {
  OpenSeeIt(3, false);
  Screenshot("see_regular_task");
  const int right = Solution(), wrong = right % 4 + 1;
  ASSERT_TRUE(Tap(kCollapse, 1.0));
  EXPECT_FALSE(Shown(Answer(0)));  // the close-up first, the answers after the voice
  Screenshot("see_regular_detail");
  Run(12);
  ASSERT_TRUE(Shown(Answer(3)));
  Screenshot("see_regular_answers");
  ASSERT_TRUE(Tap(kToggle, 0.5));  // a look at the picture
  EXPECT_FALSE(Shown(Answer(0)));
  ASSERT_TRUE(Tap(kToggle, 0.5));
  ASSERT_TRUE(Tap(Answer(wrong - 1), 0.4));
  ASSERT_TRUE(Tap(Answer(right - 1), 0.4));  // changed his mind
  ASSERT_TRUE(Tap(kConfirm, 1.0));
  Turn(right);
  Turn(wrong);
  const std::vector<int> before{PlayerAt(0).Score, PlayerAt(1).Score, PlayerAt(2).Score};
  const auto answers = trace.Of("answer");
  ASSERT_EQ(answers.size(), 3u);
  EXPECT_EQ(answers[0]["value"], right);
  EXPECT_TRUE(answers[0]["correct"]);
  EXPECT_FALSE(answers[2]["correct"]);
  Run(1);
  EXPECT_TRUE(Shown(kDetail));
  Screenshot("see_regular_dissolve");
  Run(8);
  EXPECT_TRUE(Shown(kFull));
  EXPECT_FALSE(Shown(kDetail));
  ASSERT_TRUE(Shown(kNext));
  Screenshot("see_regular_solution");
  ASSERT_TRUE(Tap(kNext, 3));
  // Phase 3: a right answer is worth 5.
  EXPECT_EQ(PlayerAt(0).Score, before[0] + 5);
  EXPECT_EQ(PlayerAt(1).Score, before[1] + 5);
  EXPECT_EQ(PlayerAt(2).Score, before[2]);
  const auto result = trace.Of("result").back();
  EXPECT_EQ(result["key"], "Result.Battle.Correct2");
}

TEST_F(SeeItScreen, EmojiShowsTheRowAndNeedsNoSwitch) {
  OpenSeeIt(2, true);
  EXPECT_TRUE(Shown(kEmojis));
  EXPECT_FALSE(Shown(kToggle));
  Screenshot("see_emoji_task");
  const int right = Solution();
  ASSERT_TRUE(Tap(kCollapse, 10));
  ASSERT_TRUE(Shown(Answer(3)));
  Screenshot("see_emoji_answers");
  ASSERT_TRUE(Tap(Answer(right - 1), 0.4));
  ASSERT_TRUE(Tap(kConfirm, 1.0));
  Turn(right, 2);
  Run(8);
  EXPECT_FALSE(Shown(kFull));  // no photo to reveal
  EXPECT_TRUE(Shown(kEmojis));
  ASSERT_TRUE(Shown(kNext));
  Screenshot("see_emoji_solution");
  ASSERT_TRUE(Tap(kNext, 3));
  EXPECT_EQ(trace.Of("result").back()["key"], "Result.Battle.Correct4");
}
