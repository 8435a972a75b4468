// The whole tutorial as the players at the table go through it, headless:
// from the dashboard's tutorial entry through every screen (reading on page
// by page and going one page back on each), its four mini-games with the
// tutorial's voice, the board reset, and into the real game with the same
// players, which is played to its end. The screens come in the tutorial's
// order, every page of every tutorial screen is shown, the scores start
// afresh, and the real game's trace keeps the game's rules.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "../autoplay/autoplay_app.h"
#include "app/scene_names.h"
#include "tutorial/tutorial_screen.h"
#include "tutorial/tutorial_settings.h"

using namespace autoplaytest;
namespace sc = spl::scenes;

namespace {

using Lines = std::vector<trace::Line>;

// The screens shown, in order, a step back and the way on again folded
// away: A, <B, A becomes A (a one-page screen went back to B and came on).
std::vector<std::string> ForwardScreens(const Lines& lines, std::vector<std::string>* problems) {
  std::vector<std::string> shown;
  std::string backFrom;
  for (const auto& l : lines) {
    if (l.value("ev", "") != "scene.load" || l.value("overlay", false)) continue;
    const std::string scene = l.value("scene", "");
    if (scene == sc::Base) continue;
    if (!l.value("forwards", true)) {
      if (shown.empty()) continue;
      backFrom = shown.back();
      shown.pop_back();
      continue;
    }
    if (!backFrom.empty()) {
      if (scene != backFrom) problems->push_back("back from " + backFrom + ", then on to " + scene);
      backFrom.clear();
    }
    shown.push_back(scene);
  }
  return shown;
}

// The tutorial's screens from the dashboard to the real game's first phase.
std::vector<std::string> ExpectedTutorial(const std::vector<std::string>& kinds, const trace::Rules& rules,
                                          bool substituteScreen) {
  auto scene = [&](std::size_t k) { return rules.kinds.at(kinds.at(k)).scene; };
  std::vector<std::string> s = {sc::Dashboard, sc::GameSplash, sc::PlayerSetup, sc::GameComponents,
                                sc::DevicePlacing, sc::PlayerAnchorSelection, sc::GameSetup, sc::StartingPlayer,
                                sc::PhaseSplashTutorial, sc::Round1Splash, sc::KnowItSplash, sc::Bidding,
                                sc::PlayerSelection, scene(0), sc::Round1Move, sc::Discarding, sc::ExtraMarker,
                                sc::Round1End, sc::Round2Splash, sc::ActionFields, sc::OrderItSplash,
                                sc::PlayerSelection, scene(1), sc::Round2Move, sc::Discarding, sc::ExtraMarker,
                                sc::Round2End, sc::Round3Splash, sc::JokerPlacing, sc::ActionMarkers, sc::NotItSplash,
                                sc::PlayerSelection, sc::JokerMarkers, scene(2)};
  if (substituteScreen) s.push_back(sc::SubstitutePlayerTutorial);
  for (const char* n : {sc::Round3Move, sc::Discarding, sc::ExtraMarker, sc::Round3End, sc::Round4Splash,
                        sc::MiniGameSplash})
    s.push_back(n);
  s.push_back(scene(3));
  for (const char* n : {sc::Round4End, sc::GameComponentReset, sc::ScoreReset, sc::GameSplash, sc::StartingPlayer,
                        sc::PhaseSplash})
    s.push_back(n);
  return s;
}

// The scheduled kinds (the tutorial's schedule leaves the places past its
// own mini-games empty).
std::vector<std::string> Kinds(const Lines& lines) {
  std::vector<std::string> kinds;
  for (const auto& s : trace::Of(lines, "schedule"))
    for (const auto& k : s["kinds"]) kinds.push_back(k.get<std::string>());
  while (!kinds.empty() && kinds.back().empty()) kinds.pop_back();
  return kinds;
}

// Whether a mini-game's screens spoke a tutorial clip, by mini-game number.
std::map<int, bool> TutorialVoice(const Lines& lines, const trace::Rules& rules) {
  std::set<std::string> gameScenes;
  for (const auto& [name, kind] : rules.kinds) gameScenes.insert(kind.scene);
  std::map<int, bool> spoke;
  std::string scene;
  int n = 0;
  for (const auto& l : lines) {
    const std::string ev = l.value("ev", "");
    if (ev == "scene.active") scene = l.value("scene", "");
    if (ev == "minigame") spoke[n = l.value("n", 0)] = false;
    if (ev == "audio.clip" && gameScenes.count(scene) &&
        l.value("address", "").find("Tutorial") != std::string::npos)
      spoke[n] = true;
  }
  return spoke;
}

}  // namespace

TEST(TutorialRun, FromTheDashboardThroughEveryScreenIntoTheRealGameWithTheSamePlayers) {
  struct Case {
    int players;
    double skill;
    std::uint64_t seed;
    int substitute;  // 1: a substitute answers before mini-game 3 is over, 0: none, -1: either
  };
  for (const Case c : {Case{2, 1.0, 21, 0}, Case{3, 0.0, 22, 1}, Case{4, 0.7, 23, -1}}) {
    SCOPED_TRACE(std::to_string(c.players) + " players, skill " + std::to_string(c.skill));
    AutoplayApp app;
    const auto report = app.Play({.games = 1, .players = c.players, .skill = c.skill, .seed = c.seed, .tutorial = true});
    ASSERT_TRUE(report.Ok()) << spl::autoplay::Summary(report) << "\n" << spl::autoplay::Describe(report.games.at(0));
    const auto games = app.Games();
    ASSERT_EQ(games.size(), 2u);
    const Lines& tutorial = games[0].lines;
    const Lines& real = games[1].lines;
    const auto starts = trace::Of(app.lines, "game.start");
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_TRUE(starts[0].value("tutorial", false));
    EXPECT_FALSE(starts[1].value("tutorial", true));
    // The same players, in the same order, with the same names.
    EXPECT_EQ(starts[0]["players"], starts[1]["players"]);
    EXPECT_EQ(starts[1]["players"].size(), static_cast<std::size_t>(c.players));

    const trace::Rules rules = app.Rules();
    std::vector<std::string> tutorialKinds;
    for (const auto* k : spl::GameCatalog::Current().tutorialGames) tutorialKinds.push_back(k->name);
    EXPECT_EQ(Kinds(tutorial), tutorialKinds);

    // The screens in the tutorial's order; the substitute's screen only when
    // no substitute has answered before mini-game 3 ended.
    bool substituted = false;
    for (const auto& a : trace::Of(tutorial, "answer")) substituted |= a.value("substitute", false) && a.value("n", 9) <= 3;
    if (c.substitute >= 0) EXPECT_EQ(substituted, c.substitute == 1);
    std::vector<std::string> problems;
    auto shown = ForwardScreens(app.lines, &problems);
    EXPECT_TRUE(problems.empty()) << trace::Join(problems);
    const auto expected = ExpectedTutorial(tutorialKinds, rules, !substituted);
    ASSERT_GE(shown.size(), expected.size());
    const auto dashboard = std::find(shown.begin(), shown.end(), std::string(sc::Dashboard));
    ASSERT_NE(dashboard, shown.end());
    EXPECT_EQ(std::vector<std::string>(dashboard, dashboard + static_cast<std::ptrdiff_t>(
                                                                  std::min<std::size_t>(expected.size(), shown.end() - dashboard))),
              expected);

    // Every page of every tutorial screen was shown, and on every screen the
    // players went back once (a page, or out to the screen before).
    std::map<std::string, std::set<int>> steps;
    std::set<std::string> back;
    for (const auto& l : trace::Of(tutorial, "tutorial.step")) {
      steps[l.value("scene", "")].insert(l.value("step", -1));
      if (!l.value("forwards", true)) back.insert(l.value("scene", ""));
    }
    for (const auto& l : trace::Of(real, "tutorial.step")) {
      steps[l.value("scene", "")].insert(l.value("step", -1));
      if (!l.value("forwards", true)) back.insert(l.value("scene", ""));
    }
    std::string active;
    for (const auto& l : app.lines) {
      // The screen left (the base scene is active for a moment between two).
      if (l.value("ev", "") == "scene.active" && l.value("scene", "") != sc::Base) active = l.value("scene", "");
      if (l.value("ev", "") == "scene.load" && !l.value("forwards", true)) back.insert(active);
    }
    for (const std::string& s : expected) {
      if (!spl::IsTutorialScreen(s)) continue;
      SCOPED_TRACE(s);
      const auto pages = spl::TutorialSettings::Current().Pages(s).size();
      EXPECT_EQ(steps[s].size(), pages);
      EXPECT_TRUE(steps[s].empty() || (*steps[s].begin() == 0 && *steps[s].rbegin() == static_cast<int>(pages) - 1));
      EXPECT_TRUE(back.count(s)) << "never back";
    }

    // The tutorial's mini-games speak the tutorial's lines, the real game's not.
    for (const auto& [n, spoke] : TutorialVoice(tutorial, rules)) EXPECT_TRUE(spoke) << "tutorial mini-game " << n;
    for (const auto& [n, spoke] : TutorialVoice(real, rules)) EXPECT_FALSE(spoke) << "real mini-game " << n;

    // The real game begins at the starting score for everybody, whatever the
    // tutorial left, and plays by the rules to its end.
    const int start = spl::GameCatalog::Current().startingScore;
    std::map<int, int> lastTutorialScore;
    for (const auto& s : trace::Of(tutorial, "score")) lastTutorialScore[s.value("player", -1)] = s.value("new", -1);
    bool tutorialScored = false;
    for (const auto& [player, score] : lastTutorialScore) tutorialScored |= score != start;
    EXPECT_TRUE(tutorialScored) << "the tutorial's mini-games scored nothing";
    std::size_t resets = 0;
    for (const auto& s : trace::Of(real, "score")) {
      if (s.value("reason", "") != "start") continue;
      ++resets;
      EXPECT_EQ(s.value("new", -1), start);
      EXPECT_EQ(s.value("old", -1), lastTutorialScore[s.value("player", -1)]);
    }
    EXPECT_EQ(resets, static_cast<std::size_t>(c.players));
    const auto findings = trace::CheckAll(games[1], rules);
    EXPECT_TRUE(findings.empty()) << trace::Join(findings);
    EXPECT_EQ(trace::Of(real, "minigame").size(), static_cast<std::size_t>(rules.phaseCount * rules.perPhase));
  }
}
