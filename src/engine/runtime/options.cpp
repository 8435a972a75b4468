#include "engine/runtime/options.h"

#include <sstream>

#include <CLI/CLI.hpp>

namespace engine {

CommandLine ParseCommandLine(int argc, const char* const* argv, const char* environmentTrace) {
  CommandLine result;
  Options& o = result.options;
  CLI::App app{"spielleiter: the companion app of the board game", "spielleiter"};
  app.add_flag("--headless", o.headless, "No window: draw into a 1080 x 1920 frame in memory");
  app.add_flag("--fast", o.fast, "Virtual clock (1/60 s per frame) without sleeping");
  std::uint64_t seed = 0;
  CLI::Option* seedOption = app.add_option("--seed", seed, "Seed of the shared random generator (default: from the clock)")->type_name("N");
  app.add_option("--trace", o.trace, "Write the trace (one JSON object per line) to FILE (also: SPIELLEITER_TRACE=FILE)")->type_name("FILE");
  app.add_option("--data-dir", o.dataDir, "The private persistent folder: preferences, copied question databases (default $XDG_DATA_HOME/spielleiter; also: SPIELLEITER_DATA_DIR)")->type_name("DIR");
  app.add_option("--cache-dir", o.cacheDir, "The cache folder: the downloaded and seeded content bundles (default $XDG_CACHE_HOME/spielleiter; also: SPIELLEITER_CACHE_DIR)")->type_name("DIR");
  app.add_option("--scene", o.scene, "Open the screen NAME after start-up instead of the one start-up chooses (development; WidgetSample: the toolkit sample alone)")->type_name("NAME");
  app.add_option("--seconds", o.seconds, "Stop after S seconds (virtual with --fast, else real time; 0: until the app is closed)")
      ->check(CLI::NonNegativeNumber)
      ->type_name("S");
  app.add_option("--screenshot", o.screenshot, "Save the last frame as a PNG to FILE when the run ends")->type_name("FILE");
  app.add_flag("--offline", o.offline, "Start offline: no server calls, only the shipped and cached content");
  app.add_option("--server", o.server, "Base address of the game and content server (BASE/api.json, BASE/content; default from config/app.json)")->type_name("BASE");

  // CLI11 reports parse errors as exceptions; they end here, as a result.
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    std::ostringstream out, err;
    result.exitCode = app.exit(e, out, err);
    result.message = out.str() + err.str();
    return result;
  }
  if (seedOption->count() > 0) o.seed = seed;
  if (o.trace.empty() && environmentTrace && *environmentTrace) o.trace = environmentTrace;
  return result;
}

}  // namespace engine
