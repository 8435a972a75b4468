// trace_reader.h — reads the app's trace (one JSON object per line, see
// src/engine/core/trace.h) and checks whole games against the game's rules.
//
//   auto lines = trace::ReadFile(path);               // or lines a listener kept
//   for (const trace::Game& game : trace::Games(lines)) {
//     auto findings = trace::CheckAll(game, trace::Rules::FromCatalog(spl::GameCatalog::Current()));
//     EXPECT_TRUE(findings.empty()) << trace::Join(findings);
//   }
//
// A game is the run of lines from one `game.start` to the next (or to the
// end); it begins with the first line of the frame of its `game.start`,
// which StartGame writes after the questions, the first mini-game and the
// starting scores. Every check returns what breaks its rule, one text per finding that
// names the line ("line 812: ..."; counted from the first line given), and
// nothing when the game keeps the rule:
//   scoring    the starting score; each score continues the player's last
//              one, never below 0; every mini-game's scores are the ones its
//              answers earn (solo by phase, a substitute 2 or nothing, a
//              ranked battle game by the rank table, others by phase)
//   ranks      a ranked battle game ranks every player once, by error, equal
//              errors sharing a rank (1, 1, 3), each group in player order
//   marker     the first holder is a player; each hand-over goes one seat on
//              in seating order, one after every solo mini-game
//   questions  one question per scheduled mini-game, of its kind, before the
//              game; a second one only after a veto joker; no question twice;
//              mini-games begin in order with their kind and phase, each
//              recording its question in the block list of its database
//   routes     after each mini-game but the last one route, to "PhaseEnd" at
//              a phase's end, else "Move" after a solo and "MiniGameSplash"
//              after a battle kind, and that scene is the next one shown
#pragma once
#include <algorithm>
#include <array>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/game_catalog.h"

namespace testsupport::trace {

using Line = nlohmann::json;

struct Game {
  std::vector<Line> lines;
  std::size_t firstLine = 1;  // number of its first line in what was read
};

// Every line of a trace file; a line that is no JSON object becomes
// {"ev": "unreadable", "text": ...} so that no check mistakes it for nothing.
inline std::vector<Line> ReadFile(const std::string& path) {
  std::vector<Line> lines;
  std::ifstream in(path);
  for (std::string text; std::getline(in, text);) {
    Line l = Line::parse(text, nullptr, false);
    lines.push_back(l.is_object() ? l : Line{{"ev", "unreadable"}, {"text", text}});
  }
  return lines;
}

inline std::vector<Line> Of(const std::vector<Line>& lines, const std::string& ev) {
  std::vector<Line> out;
  for (const Line& l : lines)
    if (l.value("ev", "") == ev) out.push_back(l);
  return out;
}

inline std::vector<Game> Games(const std::vector<Line>& lines) {
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].value("ev", "") != "game.start") continue;
    std::size_t first = i;
    const std::size_t floor = starts.empty() ? 0 : starts.back() + 1;
    while (first > floor && lines[first - 1].value("f", -1) == lines[i].value("f", -2)) --first;
    starts.push_back(first);
  }
  std::vector<Game> games;
  for (std::size_t g = 0; g < starts.size(); ++g) {
    const std::size_t end = g + 1 < starts.size() ? starts[g + 1] : lines.size();
    games.push_back({std::vector<Line>(lines.begin() + static_cast<std::ptrdiff_t>(starts[g]),
                                       lines.begin() + static_cast<std::ptrdiff_t>(end)),
                     starts[g] + 1});
  }
  return games;
}

inline std::string Join(const std::vector<std::string>& findings) {
  std::string out;
  for (const std::string& f : findings) out += "\n  " + f;
  return out;
}

// What the checks need of the configured game.
struct Rules {
  int phaseCount = 3;
  int perPhase = 4;
  int startingScore = 0;
  std::array<std::array<std::array<int, 4>, 3>, 3> rankedScores{};
  struct Kind {
    bool isSolo = false;
    bool isRanked = false;
  };
  std::map<std::string, Kind> kinds;

  static Rules FromCatalog(const spl::GameCatalog& c) {
    Rules r;
    r.phaseCount = c.phaseCount;
    r.perPhase = c.miniGameCountPerPhase;
    r.startingScore = c.startingScore;
    r.rankedScores = c.rankedScores;
    for (const auto& k : c.Kinds()) r.kinds[k->name] = {k->isSolo, k->hasRankedScore};
    return r;
  }
  int PhaseOf(int n) const { return (n - 1) / perPhase + 1; }
  // The points an answer earns before the floor at 0 (GetMiniGameScore).
  int AnswerScore(int n, bool correct, bool substitute) const {
    if (substitute) return correct ? 2 : 0;
    const int i = PhaseOf(n) - 1;
    return correct ? i + 3 : -i;
  }
  int RankScore(int players, int n, int rank) const {
    if (players < 2 || players > 4 || rank < 1 || rank > 4 || PhaseOf(n) < 1 || PhaseOf(n) > 3) return 0;
    return rankedScores[static_cast<std::size_t>(players - 2)][static_cast<std::size_t>(PhaseOf(n) - 1)]
                       [static_cast<std::size_t>(rank - 1)];
  }
};

namespace detail {

// A game read once: its players, schedule and the lines with their numbers.
struct View {
  const Game& game;
  std::vector<int> players;  // ids in setup order
  std::vector<std::string> schedule;
  std::vector<std::string> findings;

  explicit View(const Game& g) : game(g) {
    for (const Line& l : g.lines) {
      const std::string ev = l.value("ev", "");
      if (ev == "game.start")
        for (const auto& p : l.value("players", Line::array())) players.push_back(p.value("player", -1));
      if (ev == "schedule" && schedule.empty())
        for (const auto& k : l.value("kinds", Line::array())) schedule.push_back(k.get<std::string>());
    }
  }
  std::size_t Number(std::size_t index) const { return game.firstLine + index; }
  void Find(std::size_t index, const std::string& text) { findings.push_back("line " + std::to_string(Number(index)) + ": " + text); }
  void Find(const std::string& text) { findings.push_back(text); }
  const std::string& Ev(std::size_t i) const {
    static const std::string none;
    const auto it = game.lines[i].find("ev");
    return it != game.lines[i].end() && it->is_string() ? it->get_ref<const std::string&>() : none;
  }
  const Line& At(std::size_t i) const { return game.lines[i]; }
  std::size_t Size() const { return game.lines.size(); }
  std::string KindOf(int n) const {
    return n >= 1 && n <= static_cast<int>(schedule.size()) ? schedule[static_cast<std::size_t>(n - 1)] : std::string();
  }
};

// The index of the line that begins mini-game n, or the end.
inline std::size_t MiniGameBegins(const View& v, int n) {
  for (std::size_t i = 0; i < v.Size(); ++i)
    if (v.Ev(i) == "minigame" && v.At(i).value("n", 0) == n) return i;
  return v.Size();
}

}  // namespace detail

inline std::vector<std::string> CheckScoring(const Game& game, const Rules& rules) {
  detail::View v(game);
  std::map<int, int> score;  // the latest score of each player
  int starts = 0;
  for (std::size_t i = 0; i < v.Size(); ++i) {
    if (v.Ev(i) != "score") continue;
    const Line& l = v.At(i);
    const int player = l.value("player", -1), old = l.value("old", 0), now = l.value("new", 0);
    if (now < 0) v.Find(i, "a score below 0");
    if (l.value("delta", 0) != now - old) v.Find(i, "delta is not new - old");
    if (l.value("reason", "") == "start") {
      ++starts;
      if (now != rules.startingScore) v.Find(i, "a starting score of " + std::to_string(now));
    } else if (!score.count(player)) {
      v.Find(i, "a score of player " + std::to_string(player) + " before the start");
    } else if (score[player] != old) {
      v.Find(i, "player " + std::to_string(player) + " had " + std::to_string(score[player]) + ", not " +
                    std::to_string(old));
    }
    score[player] = now;
  }
  if (starts != static_cast<int>(v.players.size())) v.Find("starting scores for " + std::to_string(starts) + " players");

  // Each mini-game: what its answers earn against what was applied.
  for (int n = 1; n <= static_cast<int>(v.schedule.size()); ++n) {
    const std::size_t begin = detail::MiniGameBegins(v, n), end = detail::MiniGameBegins(v, n + 1);
    if (begin == v.Size()) break;  // not played
    const auto kind = rules.kinds.find(v.KindOf(n));
    if (kind == rules.kinds.end()) {
      v.Find(begin, "unknown kind " + v.KindOf(n));
      continue;
    }
    std::vector<std::pair<int, int>> earned;  // player, points before the floor
    for (std::size_t i = begin; i < end; ++i) {
      const Line& l = v.At(i);
      if (v.Ev(i) == "answer" && l.value("n", 0) == n && !kind->second.isRanked) {
        const int points = rules.AnswerScore(n, l.value("correct", false), l.value("substitute", false));
        if (points != 0) earned.push_back({l.value("player", -1), points});
      }
      if (v.Ev(i) == "rank" && l.value("n", 0) == n) {
        const auto ids = l.value("players", Line::array()), ranks = l.value("ranks", Line::array());
        for (std::size_t k = 0; k < ids.size() && k < ranks.size(); ++k) {
          const int points = rules.RankScore(static_cast<int>(v.players.size()), n, ranks[k].get<int>());
          if (points != 0) earned.push_back({ids[k].get<int>(), points});
        }
      }
    }
    for (std::size_t i = begin; i < end; ++i) {
      if (v.Ev(i) != "score" || v.At(i).value("reason", "") != "minigame") continue;
      const Line& l = v.At(i);
      const int player = l.value("player", -1);
      const auto it = std::find_if(earned.begin(), earned.end(), [&](const auto& e) { return e.first == player; });
      if (it == earned.end()) {
        v.Find(i, "mini-game " + std::to_string(n) + ": a score for player " + std::to_string(player) +
                      " that no answer earned");
        continue;
      }
      const int expected = std::max(0, l.value("old", 0) + it->second);
      if (l.value("new", 0) != expected)
        v.Find(i, "mini-game " + std::to_string(n) + ": player " + std::to_string(player) + " earned " +
                      std::to_string(it->second) + " from " + std::to_string(l.value("old", 0)) + " but has " +
                      std::to_string(l.value("new", 0)));
      earned.erase(it);
    }
    for (const auto& [player, points] : earned)
      v.Find(begin, "mini-game " + std::to_string(n) + ": player " + std::to_string(player) + " earned " +
                        std::to_string(points) + " that were never applied");
  }
  return v.findings;
}

inline std::vector<std::string> CheckRanks(const Game& game, const Rules& rules) {
  detail::View v(game);
  for (std::size_t r = 0; r < v.Size(); ++r) {
    if (v.Ev(r) != "rank") continue;
    const int n = v.At(r).value("n", 0);
    std::map<int, long long> error;
    for (std::size_t i = detail::MiniGameBegins(v, n); i < r; ++i)
      if (v.Ev(i) == "answer" && v.At(i).value("n", 0) == n) error[v.At(i).value("player", -1)] = v.At(i).value("error", 0LL);
    // Expected: stable by error in player order, competition ranks.
    std::vector<int> order = v.players;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return error[a] < error[b]; });
    std::vector<int> ranks;
    for (int p : order)
      ranks.push_back(1 + static_cast<int>(std::count_if(order.begin(), order.end(), [&](int o) { return error[o] < error[p]; })));
    if (error.size() != v.players.size())
      v.Find(r, "mini-game " + std::to_string(n) + ": " + std::to_string(error.size()) + " estimates for " +
                    std::to_string(v.players.size()) + " players");
    if (v.At(r).value("players", Line::array()) != Line(order) || v.At(r).value("ranks", Line::array()) != Line(ranks))
      v.Find(r, "mini-game " + std::to_string(n) + ": ranked " + v.At(r)["players"].dump() + " " + v.At(r)["ranks"].dump() +
                    ", the errors give " + Line(order).dump() + " " + Line(ranks).dump());
    const auto kind = rules.kinds.find(v.KindOf(n));
    if (kind == rules.kinds.end() || !kind->second.isRanked) v.Find(r, "a rank in a mini-game that is not ranked");
  }
  return v.findings;
}

inline std::vector<std::string> CheckMarker(const Game& game, const Rules& rules) {
  detail::View v(game);
  std::vector<int> seats;
  int holder = -1, handOvers = 0;
  bool first = true;
  for (std::size_t i = 0; i < v.Size(); ++i) {
    if (v.Ev(i) == "seats") {
      seats.clear();
      for (const auto& p : v.At(i).value("players", Line::array())) seats.push_back(p.get<int>());
      std::vector<int> sorted = seats, players = v.players;
      std::sort(sorted.begin(), sorted.end());
      std::sort(players.begin(), players.end());
      if (sorted != players) v.Find(i, "the seats " + Line(seats).dump() + " are not the players'");
    }
    if (v.Ev(i) != "marker") continue;
    const Line& l = v.At(i);
    const int player = l.value("player", -1);
    if (seats.empty()) {
      v.Find(i, "the marker moves before the seats are taken");
      continue;
    }
    const auto at = std::find(seats.begin(), seats.end(), holder);
    if (first) {
      if (std::find(seats.begin(), seats.end(), player) == seats.end()) v.Find(i, "the first holder is no player");
      first = false;
    } else {
      ++handOvers;
      const int next = at == seats.end() ? -1 : *(std::next(at) == seats.end() ? seats.begin() : std::next(at));
      if (player != next) v.Find(i, "the marker went to " + std::to_string(player) + ", not to the next seat " + std::to_string(next));
      if (!l.contains("previous") || l["previous"] != holder) v.Find(i, "previous is not the last holder");
    }
    holder = player;
  }
  // One hand-over after every solo game that was played to its end.
  int solo = 0;
  for (std::size_t i = 0; i < v.Size(); ++i)
    if (v.Ev(i) == "route") {
      const auto kind = rules.kinds.find(v.KindOf(v.At(i).value("n", 0)));
      solo += kind != rules.kinds.end() && kind->second.isSolo ? 1 : 0;
    }
  if (first) v.Find("the marker never had a holder");
  else if (handOvers != solo) v.Find(std::to_string(handOvers) + " hand-overs after " + std::to_string(solo) + " solo mini-games");
  return v.findings;
}

inline std::vector<std::string> CheckQuestions(const Game& game, const Rules& rules) {
  detail::View v(game);
  const int count = rules.phaseCount * rules.perPhase;
  if (static_cast<int>(v.schedule.size()) != count)
    v.Find("a schedule of " + std::to_string(v.schedule.size()) + " mini-games, not " + std::to_string(count));
  std::map<int, Line> current;  // n: its question
  std::map<std::string, std::vector<long long>> asked;
  std::map<int, int> vetoes;  // n: veto jokers used
  int expectedNext = 1;
  for (std::size_t i = 0; i < v.Size(); ++i) {
    const Line& l = v.At(i);
    const std::string& ev = v.Ev(i);
    if (ev == "joker" && l.value("joker", -1) == 2) ++vetoes[expectedNext - 1];
    if (ev == "question" && l.value("n", 0) >= 1) {
      const int n = l.value("n", 0);
      if (l.value("kind", "") != v.KindOf(n)) v.Find(i, "question of mini-game " + std::to_string(n) + " is a " + l.value("kind", ""));
      if (current.count(n)) {
        if (vetoes[n]-- <= 0) v.Find(i, "a second question for mini-game " + std::to_string(n) + " without a veto joker");
      } else if (expectedNext != 1) {
        v.Find(i, "question of mini-game " + std::to_string(n) + " chosen after the game began");
      }
      auto& ids = asked[l.value("db", "")];
      const long long id = l.value("id", -1LL);
      if (std::find(ids.begin(), ids.end(), id) != ids.end())
        v.Find(i, "question " + std::to_string(id) + " of " + l.value("db", "") + " twice");
      ids.push_back(id);
      current[n] = l;
    }
    if (ev == "minigame") {
      const int n = l.value("n", 0);
      if (n != expectedNext) v.Find(i, "mini-game " + std::to_string(n) + " begins where " + std::to_string(expectedNext) + " was due");
      expectedNext = n + 1;
      if (l.value("kind", "") != v.KindOf(n)) v.Find(i, "mini-game " + std::to_string(n) + " is a " + l.value("kind", ""));
      if (l.value("phase", 0) != rules.PhaseOf(n)) v.Find(i, "mini-game " + std::to_string(n) + " in phase " + std::to_string(l.value("phase", 0)));
      if (!current.count(n)) {
        v.Find(i, "mini-game " + std::to_string(n) + " has no question");
        continue;
      }
      // Its question goes into its database's block list at once.
      const std::string db = current[n].value("db", ""), id = std::to_string(current[n].value("id", -1LL));
      bool recorded = false;
      for (std::size_t k = i + 1; k < v.Size() && !recorded; ++k) {
        if (v.Ev(k) == "minigame") break;
        if (v.Ev(k) != "blocklist" || v.At(k).value("db", "") != db) continue;
        std::stringstream list(v.At(k).value("list", ""));
        for (std::string item; std::getline(list, item, ',');) recorded = recorded || item == id;
      }
      if (!recorded) v.Find(i, "mini-game " + std::to_string(n) + ": question " + id + " is not in the block list of " + db);
    }
  }
  for (int n = 1; n <= count; ++n)
    if (!current.count(n)) v.Find("no question for mini-game " + std::to_string(n));
  return v.findings;
}

inline std::vector<std::string> CheckRoutes(const Game& game, const Rules& rules) {
  detail::View v(game);
  int expected = 1;
  for (std::size_t i = 0; i < v.Size(); ++i) {
    if (v.Ev(i) != "route") continue;
    const int n = v.At(i).value("n", 0);
    if (n != expected) v.Find(i, "a route after mini-game " + std::to_string(n) + " where " + std::to_string(expected) + " was due");
    expected = n + 1;
    const auto kind = rules.kinds.find(v.KindOf(n));
    const bool solo = kind != rules.kinds.end() && kind->second.isSolo;
    const std::string want = n % rules.perPhase == 0 ? "PhaseEnd" : solo ? "Move" : "MiniGameSplash";
    const std::string next = v.At(i).value("next", "");
    if (n >= static_cast<int>(v.schedule.size())) v.Find(i, "a route after the last mini-game");
    if (next != want) v.Find(i, "after mini-game " + std::to_string(n) + " to " + next + ", not " + want);
    for (std::size_t k = i + 1; k < v.Size(); ++k)
      if (v.Ev(k) == "scene.active" && v.At(k).value("scene", "") != "Base") {  // the base holds between screens
        if (v.At(k).value("scene", "") != next) v.Find(k, "after the route to " + next + " " + v.At(k).value("scene", "") + " shows");
        break;
      }
  }
  return v.findings;
}

inline std::vector<std::string> CheckAll(const Game& game, const Rules& rules) {
  std::vector<std::string> all;
  for (auto check : {CheckScoring, CheckRanks, CheckMarker, CheckQuestions, CheckRoutes}) {
    auto found = check(game, rules);
    all.insert(all.end(), found.begin(), found.end());
  }
  return all;
}

}  // namespace testsupport::trace
