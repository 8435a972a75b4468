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
  CLI::Option* seedOption = app.add_option("--seed", seed, "Seed of the shared random generator")->type_name("N");
  app.add_option("--trace", o.trace, "Write the trace (one JSON object per line) to FILE")->type_name("FILE");
  app.add_option("--data-dir", o.dataDir, "The packaged read-only data folder")->type_name("DIR");
  app.add_option("--cache-dir", o.cacheDir, "The cache folder (content bundles)")->type_name("DIR");
  app.add_option("--scene", o.scene, "Open the screen NAME after start-up (development; WidgetSample: the toolkit sample alone)")->type_name("NAME");
  app.add_option("--seconds", o.seconds, "Stop after S seconds of the frame clock (0: until closed)")
      ->check(CLI::NonNegativeNumber)
      ->type_name("S");
  app.add_option("--screenshot", o.screenshot, "Save the last frame as a PNG to FILE")->type_name("FILE");
  app.add_flag("--offline", o.offline, "Start without the server");
  app.add_option("--server", o.server, "Base address of the game and content server")->type_name("BASE");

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
