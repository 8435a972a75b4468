// options.h — the command line of `spielleiter`.
//
//   --help                 the options and exit
//   --headless             no window: draw into a 1080 x 1920 frame in memory
//   --fast                 virtual clock (1/60 s per frame), no sleeping
//   --seed N               seed of the shared random generator
//   --trace FILE           write the trace (also: SPIELLEITER_TRACE=FILE)
//   --data-dir DIR         the private persistent folder (preferences, question
//                          databases); also SPIELLEITER_DATA_DIR=DIR
//   --cache-dir DIR        the cache folder (content bundles); also
//                          SPIELLEITER_CACHE_DIR=DIR
//   --scene NAME           open this screen after start-up
//   --seconds S            stop after S seconds (game clock); 0: run until closed
//   --screenshot FILE      save the last frame as a PNG when the run ends
//   --offline              start without the server (no server calls)
//   --server BASE          base address of the game and content server
//                          (BASE/api.json, BASE/content)
//   --no-draw              never draw a frame (the screenshot is still drawn)
//   --autoplay             a bot plays whole games through taps, drags and
//                          typed names (src/autoplay); exit code 3 when a
//                          game failed
//   --games N              autoplay: games to play (default 1)
//   --players K            autoplay: players per game, 2..4 (default: 2, 3,
//                          4 in turn)
//   --skill P              autoplay: chance of a right answer, 0..1 (default 0.7)
//   --tutorial             autoplay: each game is the tutorial, begun from the
//                          dashboard, and the real game it leads into
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace engine {

struct Options {
  bool headless = false;
  bool fast = false;
  std::optional<std::uint64_t> seed;
  std::string trace;
  std::string dataDir;   // the private persistent folder, not the packaged data
  std::string cacheDir;
  std::string scene;
  double seconds = 0;
  std::string screenshot;
  bool offline = false;
  std::string server;
  bool noDraw = false;
  bool autoplay = false;
  int games = 1;
  int players = 0;  // 0: 2, 3, 4 players in turn
  double skill = 0.7;
  bool tutorial = false;  // autoplay: the tutorial first, then the real game
};

struct CommandLine {
  Options options;
  // When set, the program prints `message` (to stdout for code 0, else to
  // stderr) and exits with this code (--help, bad options).
  std::optional<int> exitCode;
  std::string message;
};

// Parses argv. `environmentTrace` is the value of SPIELLEITER_TRACE (or
// nullptr); --trace wins over it.
CommandLine ParseCommandLine(int argc, const char* const* argv, const char* environmentTrace);

}  // namespace engine
