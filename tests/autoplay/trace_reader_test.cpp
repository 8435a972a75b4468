// The trace reader's checks catch what breaks a rule: one autoplayed game
// passes them all, and each small change to its trace that a faulty screen
// would make is found by the check of that rule.
#include <gtest/gtest.h>

#include "autoplay_app.h"

using namespace autoplaytest;

namespace {

using Lines = std::vector<nlohmann::json>;

// The index of the k-th line of `ev` (that `keep` accepts).
std::size_t Nth(const Lines& lines, const std::string& ev, int k,
                const std::function<bool(const nlohmann::json&)>& keep = [](const nlohmann::json&) { return true; }) {
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].value("ev", "") == ev && keep(lines[i]) && k-- == 0) return i;
  ADD_FAILURE() << "no " << ev << " line";
  return 0;
}

bool Scored(const nlohmann::json& l) { return l.value("reason", "") == "minigame"; }

}  // namespace

TEST(TraceReader, EachCheckFindsTheFaultOfItsRule) {
  AutoplayApp app;
  ASSERT_TRUE(app.Play({.games = 1, .players = 3, .skill = 0.6, .seed = 77}).Ok());
  const auto games = app.Games();
  ASSERT_EQ(games.size(), 1u);
  const trace::Rules rules = app.Rules();
  ASSERT_TRUE(trace::CheckAll(games[0], rules).empty()) << trace::Join(trace::CheckAll(games[0], rules));

  using Check = std::vector<std::string> (*)(const trace::Game&, const trace::Rules&);
  struct Fault {
    const char* name;
    Check check;
    std::function<void(Lines&)> make;
  };
  const Fault faults[] = {
      {"a point too many", trace::CheckScoring,
       [](Lines& l) {
         auto& s = l[Nth(l, "score", 0, Scored)];
         s["new"] = s["new"].get<int>() + 1;
         s["delta"] = s["delta"].get<int>() + 1;
       }},
      {"a score never applied", trace::CheckScoring, [](Lines& l) { l.erase(l.begin() + static_cast<long>(Nth(l, "score", 1, Scored))); }},
      {"the winner of a battle ranked second", trace::CheckRanks,
       [](Lines& l) {
         auto& r = l[Nth(l, "rank", 0)];
         std::swap(r["players"][0], r["players"][1]);
       }},
      {"the marker skips a seat", trace::CheckMarker,
       [](Lines& l) {
         auto& m = l[Nth(l, "marker", 1)];
         m["player"] = l[Nth(l, "marker", 0)]["player"];
       }},
      {"a question asked twice", trace::CheckQuestions,
       [](Lines& l) {  // the second battle game gets the first one's question
         auto battle = [](const nlohmann::json& q) { return q.value("kind", "") == "EstimateIt"; };
         l[Nth(l, "question", 1, battle)]["id"] = l[Nth(l, "question", 0, battle)]["id"];
       }},
      {"a mini-game's question not blocked", trace::CheckQuestions,
       [](Lines& l) {  // the block list that mini-game 2 writes as it begins
         const auto second = Nth(l, "minigame", 1);
         for (std::size_t i = second; i < l.size(); ++i)
           if (l[i].value("ev", "") == "blocklist") {
             l.erase(l.begin() + static_cast<long>(i));
             break;
           }
       }},
      {"a solo game routed to the next splash", trace::CheckRoutes, [](Lines& l) { l[Nth(l, "route", 0)]["next"] = "MiniGameSplash"; }},
      {"a route missing", trace::CheckRoutes, [](Lines& l) { l.erase(l.begin() + static_cast<long>(Nth(l, "route", 2))); }},
  };
  for (const Fault& f : faults) {
    trace::Game broken = games[0];
    f.make(broken.lines);
    EXPECT_FALSE(f.check(broken, rules).empty()) << f.name;
  }
}
