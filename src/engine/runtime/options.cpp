/*
 * Binds each command-line option to a field of the result and lets CLI11 fill them in. Options not
 * given keep the defaults of the Options struct. Help requests and bad input come back as an exit
 * code with its text; printing and exiting are left to the caller. The seed and the trace path are
 * settled after a successful parse.
 */
#include "engine/runtime/options.h"

#include <sstream>

#include <CLI/CLI.hpp>

namespace engine {

CommandLine ParseCommandLine(int argc, const char* const* argv, const char* environmentTrace) {
  CommandLine result;
  // CLI11 keeps references to these fields and writes through them during parse, so `result` must
  // stay in place until then.
  Options& o = result.options;
  CLI::App app{"spielleiter: the companion app of the board game", "spielleiter"};
  app.add_flag("--headless", o.headless, "No window: draw into a 1080 x 1920 frame in memory");
  app.add_flag("--fast", o.fast, "Virtual clock (1/60 s per frame) without sleeping");
  // Parsed into a plain integer and copied over only if given, so `--seed 0` remains distinct from
  // no seed.
  std::uint64_t seed = 0;
  CLI::Option* seedOption = app.add_option("--seed", seed, "Seed of the shared random generator (default: from the clock)")->type_name("N");
  app.add_option("--trace", o.trace, "Write the trace (one JSON object per line) to FILE (also: SPIELLEITER_TRACE=FILE)")->type_name("FILE");
  // The environment variables named in this help text and the next are not read in this function;
  // an absent option leaves the string empty.
  app.add_option("--data-dir", o.dataDir, "The private persistent folder: preferences, copied question databases (default $XDG_DATA_HOME/spielleiter; also: SPIELLEITER_DATA_DIR)")->type_name("DIR");
  app.add_option("--cache-dir", o.cacheDir, "The cache folder: the downloaded and seeded content bundles (default $XDG_CACHE_HOME/spielleiter; also: SPIELLEITER_CACHE_DIR)")->type_name("DIR");
  app.add_option("--scene", o.scene, "Open the screen NAME after start-up instead of the one start-up chooses (development; WidgetSample: the toolkit sample alone)")->type_name("NAME");
  app.add_option("--seconds", o.seconds, "Stop after S seconds (virtual with --fast, else real time; 0: until the app is closed)")
      ->check(CLI::NonNegativeNumber)
      ->type_name("S");
  app.add_option("--screenshot", o.screenshot, "Save the last frame as a PNG to FILE when the run ends")->type_name("FILE");
  app.add_flag("--offline", o.offline, "Start offline: no server calls, only the shipped and cached content");
  app.add_option("--server", o.server, "Base address of the game and content server (BASE/api.json, BASE/content; default from config/app.json)")->type_name("BASE");
  app.add_flag("--no-draw", o.noDraw, "Never draw a frame (headless runs bound by game logic; --screenshot still draws)");
  app.add_flag("--autoplay", o.autoplay, "A bot plays whole games through taps, drags and typed names; exit code 3 when a game failed");
  CLI::Option* games = app.add_option("--games", o.games, "Autoplay: games to play (default 1)")->check(CLI::PositiveNumber)->type_name("N");
  // The range applies to typed values only. The default 0, meaning 2, 3, 4 in turn, can't be
  // entered by hand.
  CLI::Option* players = app.add_option("--players", o.players, "Autoplay: players per game (default: 2, 3, 4 in turn)")
                             ->check(CLI::Range(2, 4))
                             ->type_name("K");
  CLI::Option* skill = app.add_option("--skill", o.skill, "Autoplay: chance of a right answer (default 0.7)")
                           ->check(CLI::Range(0.0, 1.0))
                           ->type_name("P");
  CLI::Option* tutorial =
      app.add_flag("--tutorial", o.tutorial, "Autoplay: each game is the tutorial, begun from the dashboard, and the real game after it");
  // `--games 3` without `--autoplay` is a parse error; the defaults don't trigger this, since only
  // options actually given count.
  for (CLI::Option* option : {games, players, skill, tutorial}) option->needs("--autoplay");

  // CLI11 reports parse errors as exceptions; they end here, as a result.
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    std::ostringstream out, err;
    // `--help` arrives here as well, with code 0. Passing string streams makes CLI11 write its
    // text into them instead of to the console.
    result.exitCode = app.exit(e, out, err);
    result.message = out.str() + err.str();
    // The options may be partly filled at this point, so callers must look at exitCode before
    // using them.
    return result;
  }
  if (seedOption->count() > 0) o.seed = seed;
  // Consulted only when `--trace` left the path empty; a variable set to an empty string counts as
  // unset.
  if (o.trace.empty() && environmentTrace && *environmentTrace) o.trace = environmentTrace;
  return result;
}

}  // namespace engine
