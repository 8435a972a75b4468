// spielleiter — the companion app of the board game: reads the command line,
// opens the window (or the headless frame), builds the first screen and runs
// the frame loop.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/trace.h"
#include "engine/runtime/options.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_builders.h"
#include "engine/runtime/widget_sample.h"

namespace {
// The screen shown when no --scene is given.
constexpr const char* DEFAULT_SCENE = "WidgetSample";
}  // namespace

int main(int argc, char** argv) {
  using namespace engine;
  const CommandLine cl = ParseCommandLine(argc, argv, std::getenv("SPIELLEITER_TRACE"));
  if (cl.exitCode) {
    std::fputs(cl.message.c_str(), *cl.exitCode == 0 ? stdout : stderr);
    return *cl.exitCode;
  }
  const Options& o = cl.options;

  if (!o.trace.empty() && !Trace::Open(o.trace)) {
    std::fprintf(stderr, "spielleiter: cannot write the trace file %s\n", o.trace.c_str());
    return 1;
  }
  Random::Seed(o.seed ? *o.seed
                      : static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));

  RegisterWidgetSample();
  const std::string scene = o.scene.empty() ? DEFAULT_SCENE : o.scene;
  if (!SceneBuilders::Has(scene)) {
    std::string known;
    for (const auto& n : SceneBuilders::Names()) known += " " + n;
    std::fprintf(stderr, "spielleiter: unknown scene \"%s\" (known scenes:%s)\n", scene.c_str(), known.c_str());
    return 2;
  }

  RuntimeConfig config;
  config.headless = o.headless;
  config.fast = o.fast;
  if (!o.headless) config.width = config.height = 0;  // fit the desktop
  std::string error;
  auto runtime = Runtime::Create(config, &error);
  if (!runtime) {
    std::fprintf(stderr, "spielleiter: %s\n", error.c_str());
    return 1;
  }
  auto built = SceneBuilders::Build(scene, *runtime, &error);
  if (!built) {
    std::fprintf(stderr, "spielleiter: %s\n", error.c_str());
    return 2;
  }
  runtime->Run(o.seconds);
  if (!o.screenshot.empty()) {
    // The last frame as it was drawn (the frame buffer still holds it).
    if (!runtime->GetDisplay().SaveScreenshot(o.screenshot, &error)) {
      std::fprintf(stderr, "spielleiter: %s\n", error.c_str());
      return 1;
    }
  }
  built.reset();
  Trace::Close();
  return 0;
}
