// Twenty whole games played by the bot (2, 3 and 4 players, different
// seeds, one app each run, every game after the first started from the
// dashboard): none fails, and every game's trace keeps the rules of
// scoring, ranks, the extra marker, the questions and the routes.
#include <gtest/gtest.h>

#include "autoplay_app.h"

using namespace autoplaytest;

namespace {

struct Batch {
  int players;
  int games;
  std::uint64_t seed;
  double skill;
};

class WholeGames : public ::testing::TestWithParam<Batch> {};

}  // namespace

TEST_P(WholeGames, EndOnTheVictoryScreenAndKeepTheRules) {
  const Batch run = GetParam();
  AutoplayApp app;
  const auto report = app.Play({.games = run.games, .players = run.players, .skill = run.skill, .seed = run.seed});
  ASSERT_EQ(report.games.size(), static_cast<std::size_t>(run.games)) << spl::autoplay::Summary(report);
  for (const auto& game : report.games) EXPECT_TRUE(game.ok) << spl::autoplay::Describe(game);

  const auto games = app.Games();
  ASSERT_EQ(games.size(), static_cast<std::size_t>(run.games));
  const trace::Rules rules = app.Rules();
  const int count = rules.phaseCount * rules.perPhase;
  int jokers = 0, substitutes = 0;
  for (std::size_t g = 0; g < games.size(); ++g) {
    const auto findings = trace::CheckAll(games[g], rules);
    EXPECT_TRUE(findings.empty()) << "game " << g + 1 << ":" << trace::Join(findings);
    EXPECT_EQ(trace::Of(games[g].lines, "minigame").size(), static_cast<std::size_t>(count)) << "game " << g + 1;
    EXPECT_EQ(report.games[g].players.size(), static_cast<std::size_t>(run.players));
    jokers += static_cast<int>(trace::Of(games[g].lines, "joker").size());
    for (const auto& a : trace::Of(games[g].lines, "answer")) substitutes += a.value("substitute", false) ? 1 : 0;
  }
  // The bot plays the whole game, not only its easy road.
  EXPECT_GT(jokers, 0);
  EXPECT_GT(substitutes, 0);
}

INSTANTIATE_TEST_SUITE_P(Autoplay, WholeGames,
                         ::testing::Values(Batch{2, 7, 101, 0.7}, Batch{3, 7, 202, 0.5}, Batch{4, 6, 303, 0.8}),
                         [](const auto& info) { return std::to_string(info.param.players) + "Players"; });
