// The result screen in a stand-in mini-game: scores applied at once and
// clamped, the bars, the flying badges, the sound; the last mini-game's
// pulse, the victory and the way out of the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/trace.h"
#include "engine/runtime/scene_canvas.h"
#include "engine/ui/ui.h"
#include "minigames/result.h"
#include "minigames/result_display.h"
#include "ui/result_icon.h"
#include "minigames/result_settings.h"
#include "minigames/score_display_group.h"
#include "online/user.h"
#include "support/game_screens.h"

using namespace spl;
using testsupport::ScreenApp;

namespace {

// A mini-game that does nothing but show its result.
struct ResultGame {
  // Members are built in the order they are declared below, not in the order of this list. The
  // canvas comes first there because the badge, the bars and the result are all built on it.
  explicit ResultGame(engine::Scene& scene)
      : canvas(engine::CreateSceneCanvas(scene, "ResultGame")),
        badge(ScoreDisplay::Make(canvas, "Badge", 120)),
        resultBars(canvas),
        result(scene, canvas) {
    badge.rectTransform.Place({0, 1}, {0.5f, 0.5f}, {120, -120}, {120, 120});
    badge.text.SetFontSize(60);
    // The scene owns the mini-game, so this pointer is how the tests reach it after the scene has
    // been opened.
    current = this;
  }
  ~ResultGame() {
    // Cleared just when it still points here: if a newer ResultGame has already registered itself,
    // the older one's end must not wipe that pointer.
    if (current == this) current = nullptr;
  }
  engine::Canvas& canvas;
  ScoreDisplay badge;
  PlayerResultDisplayGroup resultBars;
  Result result;
  static inline ResultGame* current = nullptr;
};

// The trace lines of one event, collected while the object lives.
struct TraceLines {
  // The listener keeps a pointer to this object, so the object has to stay where it was built; a
  // copy would not receive any lines. The event name is stored before the listener is set, as the
  // listener compares against it.
  explicit TraceLines(std::string event) : event_(std::move(event)) {
    engine::Trace::SetListener([this](const nlohmann::json& line) {
      // The default "" lets a trace line without an "ev" field pass by unmatched instead of
      // raising an error.
      if (line.value("ev", "") == event_) lines.push_back(line);
    });
  }
  ~TraceLines() { engine::Trace::SetListener(nullptr); }
  std::vector<nlohmann::json> lines;

 private:
  std::string event_;
};

// Each call of Open starts a whole app with its own game. Tests that run several cases reset the
// app at the end of each round, since assigning a new app would build it while the old one still
// lives.
class ResultScreen : public ::testing::Test {
 protected:
  // Starts the app, registers the mini-game, starts a game with that many players and only then
  // opens the screen. The mini-game number has to be set before the screen opens; the tests of the
  // last mini-game pass 12, the others keep 2. It returns void because the ASSERT macros need
  // that.
  void Open(int players, int miniGameNumber = 2) {
    app = std::make_unique<ScreenApp>(ScreenApp::Options{.offline = true, .firstScene = "Dashboard"});
    ASSERT_TRUE(app->WaitForScene("Dashboard"));
    engine::SceneManager::Register("ResultGame", [](engine::Scene& scene) { scene.Make<ResultGame>(scene); });
    testsupport::StartTestGame(*app, testsupport::TestPlayers(players));
    app->Manager().SetMiniGameNumber(miniGameNumber);
    ASSERT_TRUE(testsupport::OpenScreen(*app, "ResultGame"));
    ASSERT_NE(ResultGame::current, nullptr);
  }
  // Valid after a successful Open and as long as the ResultGame scene lives, since it goes through
  // the static pointer.
  Result& result() { return ResultGame::current->result; }
  PlayerScoreDisplayGroup& bars() { return *PlayerScoreDisplayGroup::Instance(); }
  // Reads the scores from the players themselves, not from the bars, so it can tell what is stored
  // while the bars still show something else.
  std::vector<int> Scores() {
    std::vector<int> s;
    for (const auto& p : app->Manager().Players()) s.push_back(p->Score);
    return s;
  }
  // Turns player indices into the game's player objects. The order of the pairs is kept when
  // adding, and the first test relies on it when it matches trace lines to changes.
  ScoreChanges Changes(const std::vector<std::pair<int, int>>& changes) {
    ScoreChanges c;
    for (auto [index, delta] : changes) c.Add(app->Manager().Players()[static_cast<std::size_t>(index)], delta);
    return c;
  }

  std::unique_ptr<ScreenApp> app;
};

}  // namespace

// One round per case: set the scores, show the result, check the stored scores before a frame
// runs, then follow the animation to the flying badges and on to the final bars.
TEST_F(ResultScreen, AppliesTheChangesAtOnceClampedAtZeroAndShowsThemOnTheBars) {
  struct Case {
    const char* name;
    // Its length is also the number of players the round is opened with.
    std::vector<int> before;
    std::vector<std::pair<int, int>> changes;  // player index, change
    // An empty text makes the test pass no badge to Show, which also takes half a second off the
    // wait below.
    const char* badge;                         // the mini-game's points badge ("" none)
    std::vector<int> after;
    const char* sound;
    // Not simply the mini-game's badge text: "loss" starts with "3" there and shows "-2" here,
    // while "ranked" shows "0-5" in both places.
    const char* bigText;  // the big badge when the changes fly
    const char* key;
    std::vector<engine::FormatArg> args;
  };
  // "loss" is the clamping case: 1 - 2 would be -1, and 0 is expected. "battle" mixes a gain and a
  // loss, 6 + 3 = 9 and 2 - 1 = 1, and expects the positive sound with the gain on the big badge.
  const Case cases[] = {
      {"loss", {1, 4}, {{0, -2}}, "3", {0, 4}, "Sfx/Result/Negative", "-2", "Result.Incorrect2", {"Anna"}},
      {"nobody", {5, 5}, {}, "3", {5, 5}, "Sfx/Result/Negative", "0", "Result.Battle.Incorrect", {}},
      {"battle", {5, 6, 2, 0}, {{1, 3}, {2, -1}}, "", {5, 9, 1, 0}, "Sfx/Result/Positive", "3",
       "Result.Battle.Correct1", {"Ben"}},
      {"ranked", {4, 0, 7}, {{0, 5}, {1, 2}}, "0-5", {9, 2, 7}, "Sfx/Result/Positive", "0-5",
       "Result.Battle.Correct2", {"Anna", "Ben"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(static_cast<int>(c.before.size()));
    testsupport::SetScores(*app, c.before);
    // Listening starts after the scores have been set, so the lines counted below come from the
    // result and not from the preparation.
    TraceLines scores("score");
    result().localizedResultText.Set(c.key, c.args);
    ResultBadge badge{ResultGame::current->badge.rectTransform, ResultGame::current->badge.text};
    badge.text.SetText(c.badge);
    const ScoreChanges changes = Changes(c.changes);
    // The returned sequence is kept so that the test can complete it by hand further down.
    engine::Sequence shown = result().Show(true, *c.badge ? &badge : nullptr, changes);
    EXPECT_EQ(Scores(), c.after);  // before any animation ran
    // One line per change, in the order of the changes. The "new" value is the clamped score: for
    // "loss" it is 0, not -1. Comparing with the final score works because no case changes the
    // same player twice.
    ASSERT_EQ(scores.lines.size(), c.changes.size());
    for (std::size_t i = 0; i < c.changes.size(); ++i) {
      const auto& p = *app->Manager().Players()[static_cast<std::size_t>(c.changes[i].first)];
      EXPECT_EQ(scores.lines[i]["player"], p.Id);
      EXPECT_EQ(scores.lines[i]["new"], p.Score);
      EXPECT_EQ(scores.lines[i]["reason"], "minigame");
    }
    EXPECT_EQ(result().sound.RuntimeKey(), c.sound);

    // The bars first grow to the old scores (the largest of old and new is the top).
    int maxScore = 0;
    // For "battle" the old scores reach 6 and the new ones 9, so 9 is the top for the whole
    // animation and the bars need no second scale.
    for (std::size_t i = 0; i < c.before.size(); ++i) maxScore = std::max({maxScore, c.before[i], c.after[i]});
    const double t1 = *c.badge ? 0.5 : 0;
    // The wait ends while the badges are flying, and it grows by 0.1 s for each bar after the
    // first. "battle" has four bars and no badge: 0 + 0.75 + 0.3 + 0.55 = 1.6 s. "ranked" has
    // three bars and a badge: 0.5 + 0.75 + 0.2 + 0.55 = 2 s.
    app->Driver().RunSeconds(t1 + 0.75 + 0.1 * static_cast<double>(c.before.size() - 1) + 0.55);
    EXPECT_EQ(result().scoreDisplay.text.GetText(), c.bigText);
    // Where a badge was handed to Show, it must be hidden by now. For "battle" none was handed
    // over, so its state does not matter.
    EXPECT_FALSE(*c.badge && ResultGame::current->badge.rectTransform.ActiveSelf());
    // ... then the flying badges carry the changes into the scorers' bars.
    for (auto [index, change] : c.changes) {
      auto* bar = bars().PlayerScoreDisplays[static_cast<std::size_t>(index)];
      // A missing node and a node that is no text both end as null here, which the next check
      // reports with the player's index.
      auto* flying = dynamic_cast<engine::Text*>(bar->icon.Find("FlyingScore/Text"));
      ASSERT_NE(flying, nullptr) << index;
      // The badge carries the change as it was asked for, not what clamping left of it: Anna's
      // says "-2" although her score falls by 1.
      EXPECT_EQ(flying->GetText(), std::to_string(change));
    }
    if (std::string(c.name) == "battle") {
      app->Driver().RunSeconds(0.2);
      app->Screenshot("result_flying_4_players");
    }
    // Completing the sequence skips the rest of the flight; the bars still get time to settle at
    // their final heights.
    shown.Complete();
    app->Driver().RunSeconds(1.5);
    for (std::size_t i = 0; i < c.after.size(); ++i) {
      auto* bar = bars().PlayerScoreDisplays[i];
      // A bar is 360 high at score 0 and 128 higher at the top score. In "battle" the top is 9, so
      // 9 gives 488, 5 gives about 431.1 and 0 gives 360. The check for a top of 0 avoids a
      // division by zero.
      const float expected = maxScore > 0 ? 360 + 128.0f * static_cast<float>(c.after[i]) / static_cast<float>(maxScore) : 360;
      EXPECT_NEAR(bar->Height(), expected, 0.5) << i;
      EXPECT_EQ(bar->score.GetText(), std::to_string(c.after[i])) << i;
      EXPECT_EQ(bar->icon.Find("FlyingScore"), nullptr) << i;
    }
    EXPECT_TRUE(app->IsShown("ResultGame/Result/Result/Card/Next/Button"));
    // With no change there is nothing to carry to a bar, and the big badge is expected to have
    // shrunk away.
    if (c.changes.empty()) {
      EXPECT_NEAR(result().scoreDisplay.rectTransform.LocalScale().x, 0, 1e-3);
    }
    app->Screenshot(std::string("result_") + c.name + "_" + std::to_string(c.before.size()) + "_players");
    app.reset();
  }
}

// Runs the last mini-game in two stages: Show stores the new scores but gives nothing away on the
// bars, then ShowVictory counts them up. Ben and Dana both end at 13 (11 + 2 and 9 + 4), so the
// second half has two winners.
TEST_F(ResultScreen, TheLastMiniGameKeepsTheScoresSecretThenTheVictoryCountsUp) {
  Open(4, 12);
  testsupport::SetScores(*app, {6, 11, 3, 9});
  TraceLines texts("result");
  result().localizedResultText.Set("Result.Battle.Correct2", std::vector<engine::FormatArg>{"Ben", "Dana"});
  result().Show(true, nullptr, Changes({{1, 2}, {3, 4}}));
  EXPECT_EQ(Scores(), (std::vector<int>{6, 13, 3, 13}));
  // The bars pulse between 280 and 272 without their numbers.
  float low = 1000, high = 0;
  for (int f = 0; f < 180; ++f) {
    app->Driver().RunFrames(1);
    const float h = bars().PlayerScoreDisplays[0]->Height();
    // The first 91 frames are left out, as the bars may still be on their way to the pulse. The
    // comma keeps both assignments under the if.
    if (f > 90) low = std::min(low, h), high = std::max(high, h);
  }
  EXPECT_NEAR(high, 280, 1);
  EXPECT_NEAR(low, 272, 1);
  for (auto* bar : bars().PlayerScoreDisplays) EXPECT_FALSE(bar->score.ActiveSelf());
  app->Screenshot("result_last_idle_4_players");

  // Two winners of four: their names, bars that count up and stop one by one.
  result().ShowVictory();
  // A moment in the middle of the count: long enough for the score of 3 to be reached, too short
  // for 13.
  app->Driver().RunSeconds(2.5);
  std::vector<int> shown;
  for (auto* bar : bars().PlayerScoreDisplays) shown.push_back(bar->currentScore);
  EXPECT_EQ(shown[2], 3);          // the lowest stopped first
  EXPECT_LT(shown[1], 13);         // the winners still count
  // Bars that have not reached their score count in step, so equal scores are level all the way.
  EXPECT_EQ(shown[1], shown[3]);
  app->Driver().RunSeconds(4);
  // The first line belongs to the result text, the second to the victory text; a text set twice
  // would show up as a third line.
  ASSERT_EQ(texts.lines.size(), 2u);
  EXPECT_EQ(texts.lines[0]["key"], "Result.Battle.Correct2");
  EXPECT_EQ(texts.lines[1]["key"], "Victory.Text2");
  EXPECT_EQ(texts.lines[1]["args"], (nlohmann::json{"Ben", "Dana"}));
  EXPECT_TRUE(app->IsShown("ResultGame/Result/Victory/Card/Column/Next"));
  EXPECT_FALSE(app->IsShown("ResultGame/Result/Result"));
  for (std::size_t i = 0; i < 4; ++i) {
    auto* bar = bars().PlayerScoreDisplays[i];
    EXPECT_EQ(bar->score.GetText(), std::to_string(Scores()[i]));
    // All four bars are measured against 13, the highest score, including the new points.
    EXPECT_NEAR(bar->Height(), bar->CalculateHeight(13, 760), 0.5);
    // Just the two winners are widened; the others keep their normal scale.
    EXPECT_NEAR(bar->Scale(), (i == 1 || i == 3) ? 1.28125f : 1.0f, 1e-4);
  }
  // The widened row would pass its widest: the gaps shrink so that it fits exactly.
  const ResultSettings& s = ResultSettings::Current();
  // The layout's width is the sum of the scaled bar widths plus three gaps between four bars. With
  // the normal gap it would exceed the limit, which proves that the case really needs the
  // shrinking; with the gap in use it must match the limit.
  float width = 0;
  for (auto* bar : bars().PlayerScoreDisplays) width += bar->rectTransform.Size().x * bar->Scale();
  EXPECT_GT(width + 3 * s.spacing, s.maxWidth);
  EXPECT_NEAR(width + 3 * bars().horizontalLayoutGroup.spacing, s.maxWidth, 0.5);
  EXPECT_NE(bars().PlayerScoreDisplays[1]->rectTransform.Find("VictoryEffect"), nullptr);
  EXPECT_EQ(bars().PlayerScoreDisplays[0]->rectTransform.Find("VictoryEffect"), nullptr);
  app->Screenshot("result_victory_two_winners_4_players");
}

// Checks the text key, the names in it and the spoken clips for each kind of outcome. Two winners
// out of four are covered by the test above.
TEST_F(ResultScreen, TheVictorySpeechAndTextFollowTheWinners) {
  struct Case {
    std::vector<int> scores;
    const char* key;
    // Braces around names make a JSON array, while empty braces make a null value; the comparison
    // below therefore turns null into an empty array.
    nlohmann::json args;
    const char* screenshot;
  };
  // A tie of everybody has its own text whatever the number of players: 7 and 7 gives
  // "Victory.Text4", not the text for two winners.
  const Case cases[] = {
      {{4, 9}, "Victory.Text1", {"Ben"}, "result_victory_one_winner_2_players"},
      {{7, 7}, "Victory.Text4", {}, "result_victory_all_tied_2_players"},
      {{8, 8, 2, 8}, "Victory.Text3", {"Anna", "Ben", "Dana"}, "result_victory_three_winners_4_players"},
      {{5, 5, 5, 5}, "Victory.Text4", {}, "result_victory_all_tied_4_players"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Open(static_cast<int>(c.scores.size()), 12);
    testsupport::SetScores(*app, c.scores);
    // The listener must be in place before the victory starts, or the first clip would be missed.
    TraceLines clips("audio.clip");
    result().ShowVictory();
    app->Driver().RunSeconds(7);
    EXPECT_EQ(result().localizedVictoryText.Key(), c.key);
    nlohmann::json args = nlohmann::json::array();
    // The text may have no arguments at all; the list then stays empty. Each argument has to hold
    // a string, otherwise std::get throws.
    if (result().localizedVictoryText.Arguments())
      for (const auto& a : *result().localizedVictoryText.Arguments()) args.push_back(std::get<std::string>(a.value()));
    EXPECT_EQ(args, c.args.is_null() ? nlohmann::json::array() : c.args);
    // The speech that sounds is the one the rules choose, in order.
    std::vector<std::string> heard;
    // Other clips may sound in the same seconds, so the lines are filtered by the id of the
    // victory's own sequence.
    for (const auto& line : clips.lines)
      if (line["seq"] == result().victoryAudioSequence.Id()) heard.push_back(line["address"]);
    std::vector<std::string> expected;
    const auto players = app->Manager().Players();
    // Asks the rules directly with the same winners, loser and number of players, then compares
    // the whole list, so a skipped, repeated or swapped clip fails.
    for (const auto& clip : VictorySpeech(ResultSettings::Current().victory, Winners(players), Loser(players),
                                          static_cast<int>(players.size())))
      expected.push_back(clip.RuntimeKey());
    EXPECT_EQ(heard, expected);
    app->Screenshot(c.screenshot);
    app.reset();
  }
}

TEST_F(ResultScreen, TheVictoryLeadsOfflineToTheAdvertisementAndTheDashboard) {
  Open(3, 12);
  testsupport::SetScores(*app, {3, 8, 5});
  result().ShowVictory();
  app->Driver().RunSeconds(7);
  int loads = 0;
  TraceLines scenes("scene.load");
  const std::string next = "ResultGame/Result/Victory/Card/Column/Next";
  ASSERT_TRUE(app->Driver().Tap(next));
  // The outcome of this tap is not checked, because the button may already be out of reach; what
  // counts is that the scene is loaded once.
  app->Driver().Tap(next);  // a second tap while the screen leaves
  ASSERT_TRUE(app->WaitForScene("Advertisement"));
  // The comparison adds 1 for each load of the scene and 0 for any other.
  for (const auto& l : scenes.lines) loads += l["scene"] == "Advertisement";
  EXPECT_EQ(loads, 1);
  // The bars are reached through their own instance, not through the mini-game, so they can still
  // be asked after its scene has gone. Hidden means a height of 0, below the 360 of a shown bar
  // with no points.
  for (auto* bar : bars().PlayerScoreDisplays) EXPECT_EQ(bar->Height(), 0);
  ASSERT_TRUE(app->Tap("Advertisement/Screen/Card/Column/Close"));
  EXPECT_TRUE(app->WaitForScene("Dashboard"));

  // Logged-in users go elsewhere.
  User b, promo, a;
  // The promo user is in group "A" like the last one, so the pair shows that the type decides
  // before the group does. A null user stands for nobody logged in.
  b.testGroup = "B";
  promo.testGroup = "A";
  promo.type = User::Type::Promo;
  a.testGroup = "A";
  EXPECT_EQ(VictoryNextScene(nullptr), "Advertisement");
  EXPECT_EQ(VictoryNextScene(&b), "Share");
  EXPECT_EQ(VictoryNextScene(&promo), "PromoCoupon");
  EXPECT_EQ(VictoryNextScene(&a), "Advertisement");
}

// Heights follow 360 + 128 * score / highest score: for 2, 8, 8, 4 that is 392, 488, 488 and 424.
// When everybody has 0, all bars stay at 360.
TEST_F(ResultScreen, BarsAreProportionalToTheScoresAndStartAtTheirMinimum) {
  struct Case {
    std::vector<int> scores;
    std::vector<float> heights;
  };
  for (const Case& c : {Case{{0, 0}, {360, 360}}, Case{{10, 5, 0}, {488, 424, 360}}, Case{{2, 8, 8, 4}, {392, 488, 488, 424}}}) {
    Open(static_cast<int>(c.scores.size()));
    testsupport::SetScores(*app, c.scores);
    bars().Show();
    app->Driver().RunSeconds(1.5);
    for (std::size_t i = 0; i < c.scores.size(); ++i) {
      EXPECT_NEAR(bars().PlayerScoreDisplays[i]->Height(), c.heights[i], 0.01) << i;
      EXPECT_EQ(bars().PlayerScoreDisplays[i]->score.GetText(), std::to_string(c.scores[i])) << i;
    }
    // Hiding drops the numbers at once: the next Show counts from 0.
    bars().Hide();
    // Read without running a frame, so the reset cannot depend on a hiding animation.
    EXPECT_EQ(bars().PlayerScoreDisplays[0]->currentScore, 0);
    app.reset();
  }
}

// Covers both ways to fill the result bars, by rank and by verdict, and then the finger that
// singles out one bar, which should work the same for both.
TEST_F(ResultScreen, ResultBarsShowRanksOrVerdictsAndAFingerShowsOnePlayerAlone) {
  struct Case {
    std::vector<int> ranks;     // 0: judged instead
    std::vector<bool> correct;  // judged battles
    const char* screenshot;
  };
  const Case cases[] = {
      {{1, 3, 1, 4}, {}, "result_bars_ranked_4_players"},
      {{}, {true, false}, "result_bars_judged_2_players"},
  };
  for (const Case& c : cases) {
    // An empty list of ranks selects the judged case; the number of players comes from whichever
    // list is filled.
    const int n = static_cast<int>(c.ranks.empty() ? c.correct.size() : c.ranks.size());
    Open(n);
    PlayerResultDisplayGroup& group = ResultGame::current->resultBars;
    // Init creates one display per player, so it has to run before any rank or verdict can be
    // given.
    group.Init();
    ASSERT_EQ(group.PlayerResultDisplays.size(), static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      auto* d = group.PlayerResultDisplays[static_cast<std::size_t>(i)];
      if (!c.ranks.empty()) d->InitRank(c.ranks[static_cast<std::size_t>(i)]);
      else d->InitCorrect(c.correct[static_cast<std::size_t>(i)]);
    }
    group.Show();
    // The wait grows with the number of bars: 2.5 s for four, 1.5 s for two.
    app->Driver().RunSeconds(0.5 * n + 0.5);
    for (int i = 0; i < n; ++i) {
      auto* d = group.PlayerResultDisplays[static_cast<std::size_t>(i)];
      EXPECT_NEAR(d->canvasGroup.Size().y, PlayerResultDisplay::HEIGHT, 0.5) << i;
      if (!c.ranks.empty()) {
        EXPECT_EQ(d->rankText->GetText(), std::to_string(c.ranks[static_cast<std::size_t>(i)]) + ".");
        // A ranked bar has the same sound at every rank, the last one included.
        EXPECT_EQ(d->sound.RuntimeKey(), "Sfx/ScoreBar/Correct");
      } else {
        const bool ok = c.correct[static_cast<std::size_t>(i)];
        // Exactly one of the two icons may be active, so both are checked.
        EXPECT_EQ((ok ? d->correctIcon : d->incorrectIcon)->canvasGroup.ActiveSelf(), true) << i;
        EXPECT_EQ((ok ? d->incorrectIcon : d->correctIcon)->canvasGroup.ActiveSelf(), false) << i;
        EXPECT_EQ(d->sound.RuntimeKey(), ok ? "Sfx/ScoreBar/Correct" : "Sfx/ScoreBar/Incorrect");
      }
    }
    app->Screenshot(c.screenshot);
    // Holding bar 1 hides the others until the finger lifts.
    std::vector<int> downs, ups;
    // The handlers write into the two lists by reference, so the lists are declared first and
    // outlive the connections.
    engine::Connection down(group.PointerDown, [&](int i) { downs.push_back(i); });
    engine::Connection up(group.PointerUp, [&](int i) { ups.push_back(i); });
    const std::string bar1 = "ResultGame/PlayerResultDisplayGroup/Result1";
    // Press leaves the finger down, unlike a tap, so the faded state can be examined before the
    // release.
    ASSERT_TRUE(app->Driver().Press(bar1));
    app->Driver().RunSeconds(0.5);
    for (int i = 0; i < n; ++i)
      EXPECT_NEAR(group.PlayerResultDisplays[static_cast<std::size_t>(i)]->canvasGroup.Alpha(), i == 1 ? 1 : 0, 1e-3);
    ASSERT_TRUE(app->Driver().Release(bar1));
    app->Driver().RunSeconds(0.5);
    for (auto* d : group.PlayerResultDisplays) EXPECT_NEAR(d->canvasGroup.Alpha(), 1, 1e-3);
    // A long hold counts as one press and one release, each reporting the index of the bar.
    EXPECT_EQ(downs, std::vector<int>{1});
    EXPECT_EQ(ups, std::vector<int>{1});
    app.reset();
  }
}
