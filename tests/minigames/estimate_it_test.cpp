// EstimateIt on the real screen: turns through the task card, the step
// buttons, ranking with ties and the close threshold, odd content that still
// plays (an empty range, a solution outside it, many decimals); and the
// arithmetic behind it. Screenshots: mini_estimateit_*.
#include <gtest/gtest.h>

#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "minigame_fixture.h"
#include "minigames/estimate_rules.h"

using namespace spl;
using namespace minigametest;
namespace est = spl::estimate;

namespace {

const char* kCollapse = "EstimateIt/Screen/Game/Board/Task/Content/Collapse";
const char* kUp = "EstimateIt/Screen/Game/Controls/Up";
const char* kDown = "EstimateIt/Screen/Game/Controls/Down";
const char* kConfirm = "EstimateIt/Screen/Game/Confirm";
const char* kNext = "EstimateIt/Screen/Game/Next";
const char* kSlider = "EstimateIt/Screen/Game/Board/SliderGroup/Slider";

class EstimateItScreen : public MiniGameTest {
 protected:
  void OpenEstimate(int players, double min, double max, double solution, int decimals = 0,
                    const std::string& unit = "") {
    Start(players, "EstimateIt");
    auto q = Current<EstimateItContent>();
    q->min = min;
    q->max = max;
    q->solution = solution;
    q->decimals = decimals;
    q->unit = unit;
    Use(q);
    ASSERT_TRUE(Open("EstimateIt"));
  }
  // One turn: start it, press the step buttons (+ up, - down), confirm.
  void Turn(int steps) {
    ASSERT_TRUE(Tap(kCollapse, 0.8));
    for (int i = 0; i < std::abs(steps); ++i) ASSERT_TRUE(Tap(steps > 0 ? kUp : kDown, 0.4));
    ASSERT_TRUE(Tap(kConfirm, 1.0));
  }
  float SliderValue() { return static_cast<engine::Slider*>(app->Find(kSlider))->Value(); }
  std::string Live() {
    return static_cast<engine::Text*>(app->Find(std::string(kSlider) + "/Area/Handle/Value/Text"))->GetText();
  }
};

}  // namespace

TEST_F(EstimateItScreen, EqualEstimatesShareARankAndTheNextRankSkips) {
  OpenEstimate(3, 0, 100, 75);
  Screenshot("mini_estimateit_task");
  ASSERT_TRUE(Tap(kCollapse, 0.8));
  EXPECT_FLOAT_EQ(SliderValue(), 50);
  ASSERT_TRUE(Tap(kUp, 0.4));  // from a mark, to the next one
  EXPECT_FLOAT_EQ(SliderValue(), 60);
  ASSERT_TRUE(Tap(kUp, 0.4));
  Screenshot("mini_estimateit_slider");
  ASSERT_TRUE(Tap(kConfirm, 1.0));
  Turn(+2);  // 70, like Anna
  Turn(-1);  // 40
  const std::vector<int> before{PlayerAt(0).Score, PlayerAt(1).Score, PlayerAt(2).Score};
  const auto rank = trace.Of("rank");
  ASSERT_EQ(rank.size(), 1u);
  EXPECT_EQ(rank[0]["players"], (nlohmann::json{0, 1, 2}));
  EXPECT_EQ(rank[0]["ranks"], (nlohmann::json{1, 1, 3}));
  const auto answers = trace.Of("answer");
  ASSERT_EQ(answers.size(), 3u);
  EXPECT_EQ(answers[0]["value"], 70);
  EXPECT_TRUE(answers[0]["correct"]);   // 5 away, within a tenth of the range
  EXPECT_FALSE(answers[2]["correct"]);  // 35 away
  Run(1.2);
  Screenshot("mini_estimateit_sweep");
  // The sweep lands on the solution as the voice ends; then the markers and Next.
  Run(6);
  EXPECT_FLOAT_EQ(SliderValue(), 75);
  EXPECT_EQ(Live(), "75");
  ASSERT_TRUE(Shown(kNext));
  Screenshot("mini_estimateit_reveal");
  ASSERT_TRUE(Tap(kNext, 3));
  Screenshot("mini_estimateit_result");
  // Three players in phase 1: 3, 1, 0 by rank; the two at rank 1 get 3 each.
  EXPECT_EQ(PlayerAt(0).Score, before[0] + 3);
  EXPECT_EQ(PlayerAt(1).Score, before[1] + 3);
  EXPECT_EQ(PlayerAt(2).Score, before[2]);
  const auto result = trace.Of("result").back();
  EXPECT_EQ(result["key"], "Result.Battle.Correct2");
  EXPECT_EQ(result["args"], (nlohmann::json{"Anna", "Ben"}));
  ASSERT_TRUE(Tap("EstimateIt/Screen/Result/Result/Card/Next/Button"));
  EXPECT_TRUE(app->WaitForScene("PhaseEnd"));
}

TEST_F(EstimateItScreen, OddContentStillPlaysThrough) {
  struct Case {
    const char* what;
    double min, max, solution;
    int decimals;
    double landed;  // where the slider ends
    const char* shown;  // the live number at the end
  };
  for (const Case& c : {Case{"an empty range", 10, 10, 10, 0, 10, "10"},
                        Case{"a solution above the range", 0, 100, 130, 0, 100, "130"},
                        Case{"more decimals than the slider can set", 0, 1, 0.123456789, 9, 0.1235, "0,1235"}}) {
    SCOPED_TRACE(c.what);
    OpenEstimate(2, c.min, c.max, c.solution, c.decimals);
    Turn(0);
    Turn(+1);
    Run(8);
    EXPECT_NEAR(SliderValue(), c.landed, 1e-3);
    EXPECT_EQ(Live(), c.shown);
    ASSERT_TRUE(Shown(kNext));
    ASSERT_EQ(trace.Of("rank").size(), 1u);
    ASSERT_TRUE(Tap(kNext, 3));
    EXPECT_EQ(trace.Of("result").size(), 1u);
  }
}

TEST(EstimateRules, StepsMarksRoundingAndErrors) {
  // The step buttons: from a mark to the next; between marks to the nearer one that way.
  EXPECT_FLOAT_EQ(est::RoundToNextStep(0.5f, true, 10), 0.6f);
  EXPECT_FLOAT_EQ(est::RoundToNextStep(0.5f, false, 10), 0.4f);
  EXPECT_FLOAT_EQ(est::RoundToNextStep(0.53f, true, 10), 0.6f);
  EXPECT_FLOAT_EQ(est::RoundToNextStep(0.53f, false, 10), 0.5f);
  // Ticks: leaving a mark needs the next mark; between marks, the nearer ones.
  EXPECT_FALSE(est::CrossesScaleMark(0.5f, 0.55f, 10));
  EXPECT_TRUE(est::CrossesScaleMark(0.5f, 0.6f, 10));
  EXPECT_TRUE(est::CrossesScaleMark(0.55f, 0.6f, 10));
  EXPECT_FALSE(est::CrossesScaleMark(0.55f, 0.58f, 10));
  // Stored rounded, halves away from zero.
  EXPECT_DOUBLE_EQ(est::RoundEstimate(12.25, 1), 12.3);
  EXPECT_DOUBLE_EQ(est::RoundEstimate(12.24, 1), 12.2);
  EXPECT_DOUBLE_EQ(est::RoundEstimate(-2.5, 0), -3);
  // Close: a tenth of the range; 9 away is close, 10 away is not.
  EXPECT_EQ(est::CloseThreshold(0, 100, 0), 10);
  EXPECT_EQ(est::EstimationError(41, 50, 0), 9);
  EXPECT_EQ(est::EstimationError(60, 50, 0), 10);
  EXPECT_EQ(est::EstimationError(12.3, 12.0, 1), 3);  // no unit lost to binary noise
  EXPECT_EQ(est::GetNormalizedValue(5, 5, 5), 0);
  // The numbers as the players read them.
  EXPECT_EQ(est::FormatEstimate(1234.5, 1, ""), "1234,5");
  EXPECT_EQ(est::FormatEstimate(1234.5, 1, "km"), "1.234,5 km");
}

TEST(EstimateRules, TiesShareARankAndTheSweepEndsOnTheVoice) {
  std::vector<int> ranks;
  const auto groups = est::GroupByError({5, 5, 35, 2}, &ranks);
  EXPECT_EQ(groups, (std::vector<std::vector<int>>{{3}, {0, 1}, {2}}));
  EXPECT_EQ(ranks, (std::vector<int>{1, 2, 4}));
  // A voice of 3 s: two extra sweeps (1.5 rounds to 2), 3 s in all.
  const est::Sweep sweep = est::PlanSolutionSweep(0.5f, 0.75f, 3.0);
  ASSERT_EQ(sweep.legs.size(), 4u);
  EXPECT_FLOAT_EQ(sweep.legs[0].target, 0);  // from the middle, down first
  EXPECT_FLOAT_EQ(sweep.legs[3].target, 0.75f);
  double natural = 0;
  for (const auto& leg : sweep.legs) natural += leg.duration;
  EXPECT_NEAR(natural / sweep.timeScale, 3.0, 1e-9);
  EXPECT_EQ(est::PlanSolutionSweep(0.2f, 0.5f, 0.4).legs.size(), 2u);  // short voice: 1.5 s, no extra sweep
}
