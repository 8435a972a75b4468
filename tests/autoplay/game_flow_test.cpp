// A whole game through the real screens for 2, 3 and 4 players, offline,
// driven by taps, drags and typed names (the bot answering everything right
// and leaving the jokers alone): from the dashboard through setup, seats,
// starting player, the splashes, every mini-game, moves, the extra marker
// and the phase ends to the victory screen, the advertisement and back to
// the dashboard, screen by screen in the order the routing table gives.
// The trace keeps the scoring, marker and route rules, and the victory
// names the players with the highest score.
#include <gtest/gtest.h>

#include "autoplay_app.h"

using namespace autoplaytest;

namespace {

// The screens a game passes, from the dashboard that starts it.
std::vector<std::string> ExpectedScreens(const std::vector<std::string>& kinds, const trace::Rules& rules) {
  std::vector<std::string> s = {"Dashboard",   "GameSelection", "GameSplash",    "PlayerSetup",
                                "PlayerAnchorSelection", "StartingPlayer", "StartingScore", "PhaseSplash"};
  const int count = static_cast<int>(kinds.size());
  for (int n = 1; n <= count; ++n) {
    const auto& kind = rules.kinds.at(kinds[static_cast<std::size_t>(n - 1)]);
    s.push_back("MiniGameSplash");
    if (kind.isSolo) s.push_back("PlayerSelection");
    s.push_back(kinds[static_cast<std::size_t>(n - 1)] == "KnowIt" || kinds[static_cast<std::size_t>(n - 1)] == "NotIt"
                    ? "Quiz"
                    : kinds[static_cast<std::size_t>(n - 1)]);
    if (n == count) break;  // the victory follows on the last mini-game's screen
    if (n % rules.perPhase == 0) {
      s.push_back("PhaseEnd");
      s.push_back("PhaseSplash");
    } else if (kind.isSolo) {
      s.push_back("Move");
      if (n + 1 < count) s.push_back("ExtraMarker");  // the last mini-game comes without a hand-over
    }
  }
  s.push_back("Advertisement");
  s.push_back("Dashboard");
  return s;
}

}  // namespace

TEST(GameFlow, AWholeGameRunsScreenByScreenToTheAdvertisementAndTheDashboard) {
  for (int players : {2, 3, 4}) {
    SCOPED_TRACE(std::to_string(players) + " players");
    AutoplayApp app;
    const auto report = app.Play({.games = 1, .players = players, .skill = 1, .jokerChance = 0, .seed = 40u + static_cast<unsigned>(players)});
    ASSERT_TRUE(report.Ok()) << spl::autoplay::Summary(report) << "\n" << spl::autoplay::Describe(report.games.at(0));
    const auto games = app.Games();
    ASSERT_EQ(games.size(), 1u);
    const trace::Game& game = games[0];
    const trace::Rules rules = app.Rules();

    const auto schedule = trace::Of(game.lines, "schedule");
    ASSERT_EQ(schedule.size(), 1u);
    std::vector<std::string> kinds;
    for (const auto& k : schedule[0]["kinds"]) kinds.push_back(k.get<std::string>());
    // The screens from the dashboard that started the game (the line before it) on.
    std::vector<std::string> shown;
    bool started = false;
    for (const auto& l : app.lines) {
      if (l.value("ev", "") != "scene.active" || l.value("scene", "") == "Base") continue;
      started = started || l.value("scene", "") == "Dashboard";
      if (started) shown.push_back(l.value("scene", ""));
    }
    EXPECT_EQ(shown, ExpectedScreens(kinds, rules));

    for (auto check : {trace::CheckScoring, trace::CheckMarker, trace::CheckRoutes}) {
      const auto findings = check(game, rules);
      EXPECT_TRUE(findings.empty()) << trace::Join(findings);
    }
    // Everything right: no substitute ever answered.
    for (const auto& a : trace::Of(game.lines, "answer")) EXPECT_FALSE(a.value("substitute", true));

    // The victory names the winners: the highest final score.
    const auto& final = report.games[0].players;
    ASSERT_EQ(final.size(), static_cast<std::size_t>(players));
    int best = 0;
    for (const auto& p : final) best = std::max(best, p.score);
    nlohmann::json winners = nlohmann::json::array();
    for (const auto& p : final)
      if (p.score == best) winners.push_back(p.name);
    nlohmann::json victory;
    for (const auto& r : trace::Of(game.lines, "result"))
      if (r.value("key", "").rfind("Victory.", 0) == 0) victory = r;
    ASSERT_FALSE(victory.is_null());
    if (winners.size() == final.size()) {
      EXPECT_EQ(victory["key"], "Victory.Text4");  // all equal: everybody wins
    } else {
      EXPECT_EQ(victory["key"], "Victory.Text" + std::to_string(winners.size()));
      EXPECT_EQ(victory["args"], winners);
    }
  }
}
