// The app killed (SIGKILL, a real child process) at moments drawn from a
// seed while the bot plays, started again on the same folders, and the game
// played on from "Spiel fortsetzen" on the dashboard. Every game reaches its
// victory screen; the trace of what was committed keeps every rule of the
// game (trace_reader.h: scores, ranks, marker, questions, routes); the final
// scores are the starting scores plus every applied change; every score the
// trace told before a kill is in the game that goes on.
//
// The seed is printed; SPL_KILL_SEED=N replays a run (the moments are the
// same trace lines; where the kill lands depends a little on the machine).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/base_scene.h"
#include "engine/storage/folders.h"
#include "support/child_process.h"
#include "support/question_db.h"
#include "support/trace_reader.h"

namespace {

namespace trace = testsupport::trace;
using trace::Line;

const std::string kBuild = SPL_BUILD_DIR;
constexpr std::uint64_t DEFAULT_SEED = 20261225;
constexpr int KILLS = 50;
constexpr int DEVICES = 2;             // games at once: CI has two cores
constexpr int MAX_KILLS_PER_GAME = 5;  // then the game may end
constexpr int MAX_RUNS_PER_GAME = 12;
// A kill lands after this many lines of a run's trace: start-up and the
// dashboard take about 100, a whole game about 800.
constexpr int FIRST_KILL_LINE = 20, LAST_KILL_LINE = 700;

// The lines a growing file has so far.
class LineCounter {
 public:
  explicit LineCounter(std::string path) : path_(std::move(path)) {}
  ~LineCounter() {
    if (fd_ >= 0) close(fd_);
  }
  int Count() {
    if (fd_ < 0) fd_ = open(path_.c_str(), O_RDONLY);
    if (fd_ < 0) return 0;
    char buffer[65536];
    for (ssize_t n; (n = read(fd_, buffer, sizeof buffer)) > 0;)
      for (ssize_t i = 0; i < n; ++i) count_ += buffer[i] == '\n';
    return count_;
  }

 private:
  std::string path_;
  int fd_ = -1;
  int count_ = 0;
};

struct AppRun {
  std::vector<Line> lines;  // its trace, without a line the kill cut off
  bool killed = false;
  bool savedGameLeft = false;  // after a kill: the store still holds a saved game
  int exit = -1;
  std::string output;
};

struct PlayedGame {
  int device = 0, number = 0, players = 0;
  std::vector<AppRun> runs;
  int Kills() const {
    int k = 0;
    for (const AppRun& r : runs) k += r.killed;
    return k;
  }
};

std::size_t IndexOf(const std::vector<Line>& lines, const std::string& ev, std::size_t from = 0) {
  for (std::size_t i = from; i < lines.size(); ++i)
    if (lines[i].value("ev", "") == ev) return i;
  return lines.size();
}

bool Has(const std::vector<Line>& lines, const std::string& ev, const char* field = nullptr) {
  for (const Line& l : lines)
    if (l.value("ev", "") == ev && (!field || l.value(field, false))) return true;
  return false;
}

// One start of the app on `folder`: plays (or goes on with) one game and is
// killed once its trace has `killAt` lines (0: never).
AppRun RunOnce(const std::string& folder, int index, int players, std::uint64_t seed, int killAt) {
  const std::string tracePath = folder + "/run" + std::to_string(index) + ".jsonl";
  testsupport::ChildProcess app(kBuild + "/spielleiter",
                                {"--headless", "--fast", "--offline", "--no-draw", "--autoplay", "--games", "1",
                                 "--players", std::to_string(players), "--seed", std::to_string(seed), "--trace",
                                 tracePath, "--data-dir", folder + "/data", "--cache-dir", folder + "/cache"});
  AppRun run;
  LineCounter counter(tracePath);
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(3);
  for (;;) {
    if ((run.exit = app.Poll()) >= 0) break;
    if (killAt > 0 && counter.Count() >= killAt) {
      run.exit = app.Wait(SIGKILL, 10);
      run.killed = true;
      break;
    }
    if (std::chrono::steady_clock::now() > giveUp) {
      run.exit = app.Wait(SIGKILL, 10);
      run.output = "no end after 3 minutes; ";
      break;
    }
    usleep(500);
  }
  run.output += app.ReadAll(2);
  run.lines = trace::ReadFile(tracePath);
  if (!run.lines.empty() && run.lines.back().value("ev", "") == "unreadable") run.lines.pop_back();
  return run;
}

// Whether the preference store in `dataFolder` holds a saved game.
bool HoldsSavedGame(const std::string& dataFolder) {
  sqlite3* db = nullptr;
  bool found = false;
  if (sqlite3_open_v2((dataFolder + "/preferences.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM prefs WHERE key = 'savedGame';", -1, &st, nullptr) == SQLITE_OK)
      found = sqlite3_step(st) == SQLITE_ROW;
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return found;
}

// One device: games one after the other until its share of kills is done.
std::vector<PlayedGame> PlayOn(int device, std::uint64_t seed, int kills) {
  testsupport::TempDir temp;
  // For a look at a failure: SPL_KILL_KEEP=DIR keeps each device's folder with its traces.
  const char* keep = std::getenv("SPL_KILL_KEEP");
  const std::string folder = keep && *keep ? std::string(keep) + "/device" + std::to_string(device) : temp.Path();
  std::filesystem::create_directories(folder);
  std::mt19937_64 rng(seed + static_cast<std::uint64_t>(device) * 0x9E3779B97F4A7C15ULL);
  std::vector<PlayedGame> games;
  for (int number = 1; kills > 0 || games.empty(); ++number) {
    PlayedGame game{device, number, 2 + static_cast<int>(rng() % 3), {}};
    for (int i = 0; i < MAX_RUNS_PER_GAME; ++i) {
      const bool kill = kills > 0 && game.Kills() < MAX_KILLS_PER_GAME;
      const int killAt = kill ? std::uniform_int_distribution<int>(FIRST_KILL_LINE, LAST_KILL_LINE)(rng) : 0;
      AppRun run = RunOnce(folder, static_cast<int>(games.size()) * 100 + i, game.players, rng() % 1000000, killAt);
      if (run.killed) run.savedGameLeft = HoldsSavedGame(folder + "/data");
      const bool killed = run.killed, over = killed && !run.savedGameLeft && Has(run.lines, "saving", "finished");
      kills -= killed;
      game.runs.push_back(std::move(run));
      // Killed after the last result: the game is over, nothing stays to go on with.
      if (!killed || over) break;
    }
    games.push_back(std::move(game));
  }
  return games;
}

std::map<int, int> Scores(const Line& line) {
  std::map<int, int> out;
  for (const Line& p : line.value("players", Line::array())) out[p.value("player", -1)] = p.value("score", 0);
  return out;
}

std::string Describe(const std::map<int, int>& scores) {
  std::string out;
  for (const auto& [player, score] : scores) out += " " + std::to_string(player) + ":" + std::to_string(score);
  return out;
}

// The game as it was committed, put together from its runs: each run's
// part from its game's start or its `resume` (with the lines of that frame
// before it: a result's pending end). A killed run's part ends with the
// save that the next start went on from, and the score lines told right
// after it (those the kill cut off are filled in from the save's changes).
// Adds to `findings` what breaks the rules of a restart.
struct Committed {
  std::vector<Line> lines;
  std::vector<std::string> findings;
  bool finished = false;
  std::map<int, int> finalScores;  // from the game's last save
  int cutOff = 0;     // kills between a save's announcement and its score lines, which the save kept
  int notSaved = 0;   // kills during a save that the next start did not find
};

class Committer {
 public:
  Committed Of(const PlayedGame& game) {
    for (std::size_t r = 0; r < game.runs.size(); ++r) {
      const AppRun& run = game.runs[r];
      const std::vector<Line>& l = run.lines;
      where_ = "run " + std::to_string(r + 1) + ": ";
      std::size_t begin = IndexOf(l, "game.start");
      const std::size_t resume = IndexOf(l, "resume");
      if (begin < l.size()) {
        if (pending_ && IndexOf(pending_->lines, "saving", pendingBegin_) < pending_->lines.size())
          Find("a new game began where a saved one should have gone on");
        pending_ = nullptr;
        c_.lines.clear();
      } else if (resume < l.size()) {
        begin = resume;
        if (!pending_) Find("a game goes on that never began");
        else Settle(l[resume].value("number", -1));
        CheckResume(l[resume]);
      } else {
        continue;  // killed before a game began or went on: nothing changed
      }
      while (begin > 0 && l[begin - 1].value("f", -1) == l[begin].value("f", -2) &&
             l[begin - 1].value("ev", "") != "scene.active")
        --begin;
      if (run.killed) {
        pending_ = &run;
        pendingBegin_ = begin;
        resumedFrom_ = resume < l.size() ? l[resume].value("number", -1) : 0;
      } else {
        c_.lines.insert(c_.lines.end(), l.begin() + static_cast<std::ptrdiff_t>(begin), l.end());
      }
    }
    // Killed after the last result: the game ended with its deletion.
    if (pending_ && !pending_->savedGameLeft) {
      int finished = -1;
      for (std::size_t i = pendingBegin_; i < pending_->lines.size(); ++i)
        if (pending_->lines[i].value("ev", "") == "saving" && pending_->lines[i].value("finished", false))
          finished = pending_->lines[i].value("number", -1);
      if (finished < 0) Find("the last run was killed before the game ended, and nothing is left to go on with");
      else Settle(finished);
    }
    for (const Line& line : c_.lines)
      if (line.value("ev", "") == "saving" && line.value("finished", false)) {
        c_.finished = true;
        c_.finalScores = Scores(line);
      }
    return std::move(c_);
  }

 private:
  void Find(const std::string& what) { c_.findings.push_back(where_ + what); }

  // The killed run's part up to the save `number`, which the next start found.
  void Settle(int number) {
    const std::vector<Line>& l = pending_->lines;
    std::size_t end = pendingBegin_;
    std::vector<Line> filled;
    if (number != resumedFrom_) {
      const std::size_t at = [&] {
        for (std::size_t i = pendingBegin_; i < l.size(); ++i)
          if (l[i].value("ev", "") == "saving" && l[i].value("number", -1) == number) return i;
        return l.size();
      }();
      if (at == l.size()) {
        Find("went on from save " + std::to_string(number) + ", which the killed run did not make");
        return;
      }
      end = at + 1;
      std::map<int, bool> told;
      for (; end < l.size() && l[end].value("ev", "") == "score"; ++end) told[l[end].value("player", -1)] = true;
      // The changes of a result whose score lines the kill cut off.
      std::map<int, int> score = ScoresOf(c_.lines, l, pendingBegin_, at);
      for (const Line& ch : l[at].value("changes", Line::array())) {
        const int player = ch.value("player", -1);
        if (told[player]) continue;
        const int old = score[player], now = std::max(0, old + ch.value("change", 0));
        filled.push_back({{"ev", "score"}, {"player", player}, {"old", old}, {"new", now}, {"delta", now - old},
                          {"reason", l[at].value("reason", "")}});
      }
    }
    for (std::size_t i = end; i < l.size(); ++i)
      if (l[i].value("ev", "") == "score")
        Find("the score of player " + std::to_string(l[i].value("player", -1)) + " told before the kill (" +
             std::to_string(l[i].value("new", 0)) + ") is not in the game that goes on");
    c_.lines.insert(c_.lines.end(), l.begin() + static_cast<std::ptrdiff_t>(pendingBegin_),
                    l.begin() + static_cast<std::ptrdiff_t>(end));
    c_.lines.insert(c_.lines.end(), filled.begin(), filled.end());
    c_.cutOff += !filled.empty();
    // The kill came during a save that did not get written.
    for (std::size_t i = end; i < l.size(); ++i) c_.notSaved += l[i].value("ev", "") == "saving";
    pending_ = nullptr;
  }

  // The latest scores of the committed lines followed by l[from, to).
  static std::map<int, int> ScoresOf(const std::vector<Line>& committed, const std::vector<Line>& l, std::size_t from,
                                     std::size_t to) {
    std::map<int, int> score;
    auto see = [&](const Line& line) {
      if (line.value("ev", "") == "score") score[line.value("player", -1)] = line.value("new", 0);
    };
    for (const Line& line : committed) see(line);
    for (std::size_t i = from; i < to; ++i) see(l[i]);
    return score;
  }

  void CheckResume(const Line& resume) {
    const std::map<int, int> committed = ScoresOf(c_.lines, {}, 0, 0);
    if (Scores(resume) != committed)
      Find("went on with" + Describe(Scores(resume)) + ", the committed game has" + Describe(committed));
    // The question of the mini-game it goes on with is the scheduled one (or its veto's).
    const int n = resume.value("n", 0);
    long long scheduled = -1;
    for (const Line& q : c_.lines)
      if (q.value("ev", "") == "question" && q.value("n", 0) == n) scheduled = q.value("id", -1LL);
    if (resume.value("id", -2LL) != scheduled)
      Find("mini-game " + std::to_string(n) + " goes on with question " + std::to_string(resume.value("id", -2LL)) +
           ", not " + std::to_string(scheduled));
  }

  Committed c_;
  std::string where_;
  const AppRun* pending_ = nullptr;  // a killed run whose part waits for what the next start finds
  std::size_t pendingBegin_ = 0;
  int resumedFrom_ = 0;  // the save that run went on from (0: it began the game)
};

// A game is saved where it stands still: on the board screens, after a
// result (a mini-game's: its end still to come) and after an event; never in
// the middle of a mini-game or of an event.
std::vector<std::string> SavesOutOfStep(const std::vector<Line>& lines, const trace::Rules& rules) {
  std::set<std::string> miniGames = {"PlayerSelection"};
  for (const auto& [name, kind] : rules.kinds) miniGames.insert(kind.scene);
  std::vector<std::string> findings;
  std::string screen;
  bool ended = false;  // the mini-game on screen has ended (its route is chosen)
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Line& l = lines[i];
    const std::string ev = l.value("ev", "");
    if (ev == "scene.active" && l.value("scene", "") != "Base") {
      screen = l.value("scene", "");
      ended = false;
    }
    ended = ended || ev == "route";
    if (ev != "saving" || l.value("finished", false)) continue;
    const bool result = l.contains("reason");
    const bool ok = miniGames.count(screen) ? (result && l.value("pending", false)) || (!result && ended)
                    : screen.size() > 5 && screen.compare(screen.size() - 5, 5, "Event") == 0
                        ? l.value("scene", "") == "Move"
                        : !result || screen == "Move";
    if (!ok) findings.push_back("line " + std::to_string(i + 1) + ": a save on " + screen + ": " + l.dump());
  }
  return findings;
}

}  // namespace

TEST(KilledAndRestarted, EveryGameGoesOnToItsVictoryAndLosesNothingItHadCommitted) {
  std::uint64_t seed = DEFAULT_SEED;
  if (const char* s = std::getenv("SPL_KILL_SEED"); s && *s) seed = std::strtoull(s, nullptr, 10);
  std::printf("kill test seed %llu (SPL_KILL_SEED=%llu replays it)\n", static_cast<unsigned long long>(seed),
              static_cast<unsigned long long>(seed));
  std::string error;
  const auto config = spl::LoadConfiguration((engine::Folders::PackagedData() / "config").string(), &error);
  ASSERT_TRUE(config) << error;
  const trace::Rules rules = trace::Rules::FromCatalog(config->game);

  std::vector<std::vector<PlayedGame>> played(DEVICES);
  std::vector<std::thread> devices;
  for (int d = 0; d < DEVICES; ++d)
    devices.emplace_back([&, d] { played[static_cast<std::size_t>(d)] = PlayOn(d, seed, KILLS / DEVICES + (d < KILLS % DEVICES)); });
  for (auto& t : devices) t.join();

  int kills = 0, games = 0, runs = 0, cutOff = 0, notSaved = 0;
  std::map<std::string, int> killedOn;  // screen: kills
  for (const auto& device : played)
    for (const PlayedGame& game : device) {
      ++games;
      runs += static_cast<int>(game.runs.size());
      kills += game.Kills();
      SCOPED_TRACE("device " + std::to_string(game.device) + ", game " + std::to_string(game.number) + ", " +
                   std::to_string(game.players) + " players, " + std::to_string(game.runs.size()) + " runs from run" +
                   std::to_string((game.number - 1) * 100) + ".jsonl");
      for (const AppRun& run : game.runs) {
        if (!run.killed) continue;
        std::string screen = "start-up";
        for (const Line& l : run.lines)
          if (l.value("ev", "") == "scene.active") screen = l.value("scene", "");
        ++killedOn[screen];
      }
      const AppRun& last = game.runs.back();
      const Committed c = Committer().Of(game);
      EXPECT_TRUE(c.findings.empty()) << trace::Join(c.findings);
      cutOff += c.cutOff;
      notSaved += c.notSaved;
      ASSERT_TRUE(c.finished) << "the game did not end; the last run exited " << last.exit << ": " << last.output;
      if (!last.killed) {
        EXPECT_EQ(last.exit, 0) << last.output;
        EXPECT_NE(last.output.find("game 1: ok"), std::string::npos) << last.output;
        bool victory = false;
        for (const Line& l : last.lines)
          victory = victory || (l.value("ev", "") == "result" && l.value("key", "").rfind("Victory.", 0) == 0);
        EXPECT_TRUE(victory) << "no victory screen";
      }
      for (const AppRun& run : game.runs) {
        const auto saves = SavesOutOfStep(run.lines, rules);
        EXPECT_TRUE(saves.empty()) << trace::Join(saves);
      }
      const trace::Game committed{c.lines, 1};
      const auto findings = trace::CheckAll(committed, rules);
      EXPECT_TRUE(findings.empty()) << "(line numbers count the committed lines)" << trace::Join(findings);
      // The final scores: the starting scores plus every change applied.
      std::map<int, int> sum;
      for (const Line& l : c.lines)
        if (l.value("ev", "") == "score") sum[l.value("player", -1)] += l.value("delta", 0);
      EXPECT_EQ(sum, c.finalScores) << "applied" << Describe(sum) << ", ended with" << Describe(c.finalScores);
      EXPECT_EQ(static_cast<int>(c.finalScores.size()), game.players);
    }
  std::printf("kill test: %d kills in %d games (%d starts of the app); killed on:", kills, games, runs);
  for (const auto& [screen, count] : killedOn) std::printf(" %s %d", screen.c_str(), count);
  std::printf("\nkill test: %d kills cut a result's score lines off after its save, %d came before a save was written\n",
              cutOff, notSaved);
  EXPECT_EQ(kills, KILLS);
}
