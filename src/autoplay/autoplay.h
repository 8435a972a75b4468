// autoplay.h — whole games played by a bot (player_bot.h) on the running
// app, headless or in a window, for as many games as asked; a report line
// per game and a summary. `spielleiter --autoplay` runs it (main.cpp).
//
//   Autoplay autoplay({.games = 20, .seed = 7});    // before the first scene loads
//   ... load the base scene ...
//   AutoplayReport report = autoplay.Run(*runtime, [](const GameReport& g) { puts(Describe(g).c_str()); });
//
// A game is good when it reached the victory screen and the bot is back on
// the dashboard. When the dashboard offers a saved game, the bot goes on
// with it (its `resume` line names the players) instead of starting anew. It fails on
//   - a screen that makes no progress for `stuckSeconds` of game time (no
//     trace line but voice, music and requests: game_watch.h),
//   - an `error` line in the trace,
//   - an exception out of a frame,
//   - an answer judged against the bot's intent (meant right, judged wrong
//     or the other way round), an answer the bot did not give, or a screen
//     that shows something else than the question on the board;
// the reason names the screen and the trace position (the number of the
// trace line when it happened). A failed game is left through the
// settings' quit; when that does not bring the dashboard back, the run
// ends there. Each game also writes a trace line `autoplay`.
//
// Mixing: voice clips are scheduled on the audio clock with their real
// lengths in every run; see README.md for what is mixed.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "autoplay/game_watch.h"

namespace engine {
class Runtime;
}

namespace spl::autoplay {

struct AutoplaySettings {
  int games = 1;
  int players = 0;            // 2..4; 0: 2, 3, 4 in turn
  double skill = 0.7;         // chance of a right answer
  double jokerChance = 0.3;   // chance of reaching for a joker in a solo game
  double eventChance = 0.35;  // chance of a random event in a move
  std::uint64_t seed = 1;     // the bot's own choices (the app has its own seed)
  double stuckSeconds = 120;  // game time without progress that counts as stuck
  bool tutorial = false;      // each game: the tutorial from the dashboard, then the real game it leads into
};

struct GameReport {
  int number = 0;                            // 1-based, in the run
  std::vector<GameWatch::Player> players;    // setup order, final scores
  std::vector<std::string> miniGames;        // kinds played
  double seconds = 0;                        // wall time
  double gameSeconds = 0;                    // game time
  bool ok = false;
  bool resumed = false;                      // went on from a saved game
  std::string reason;                        // when not ok
};

struct AutoplayReport {
  std::vector<GameReport> games;
  int requested = 0;
  double seconds = 0;  // wall time of the whole run
  // Every requested game was played and none failed.
  bool Ok() const;
};

// One line: "game 3: ok, 4 players (Anna 31, ...), 12 mini-games (KnowIt, ...), 804 s game time, 2.1 s".
std::string Describe(const GameReport& game);
// "autoplay: 20 games, 20 ok, 0 failed, 63.2 s".
std::string Summary(const AutoplayReport& report);

class Autoplay {
 public:
  // Starts watching the trace at once, so that the trace positions count
  // from its first line: make it before the first scene loads.
  explicit Autoplay(AutoplaySettings settings);
  ~Autoplay();

  // Plays the games, stepping `runtime` frame by frame; `onGame` hears of
  // each game as it ends.
  AutoplayReport Run(engine::Runtime& runtime, const std::function<void(const GameReport&)>& onGame = {});

 private:
  AutoplaySettings settings_;
  std::unique_ptr<GameWatch> watch_;
};

}  // namespace spl::autoplay
