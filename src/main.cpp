// spielleiter — the companion app of the board game: reads the command line,
// opens the window (or the headless frame), loads the base scene (or the
// scene named by --scene) and runs the frame loop, or lets the autoplay bot
// play whole games in it (--autoplay).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/base_scene.h"
#include "app/scene_names.h"
#include "autoplay/autoplay.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/trace.h"
#include "engine/device/url_opener.h"
#include "engine/net/http.h"
#include "engine/runtime/options.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/widget_sample.h"
#include "engine/scene/scene_manager.h"
#include "engine/storage/folders.h"
#include "screens.h"

int main(int argc, char** argv) {
  using namespace engine;
  // Each zip entry's time stamp would otherwise re-read /etc/localtime.
  setenv("TZ", ":/etc/localtime", 0);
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
  const std::uint64_t seed =
      o.seed ? *o.seed : static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  Random::Seed(seed);
  // The bot watches the trace from its first line on.
  std::unique_ptr<spl::autoplay::Autoplay> autoplay;
  if (o.autoplay)
    autoplay = std::make_unique<spl::autoplay::Autoplay>(
        spl::autoplay::AutoplaySettings{.games = o.games, .players = o.players, .skill = o.skill, .seed = seed, .tutorial = o.tutorial});
  if (!o.dataDir.empty()) Folders::SetPersistentDataDir(o.dataDir);
  if (!o.cacheDir.empty()) Folders::SetCacheDir(o.cacheDir);
  if (o.headless) UrlOpener::SetLaunching(false);

  // The configuration is checked before anything starts.
  std::string error;
  if (!spl::LoadConfiguration((Folders::PackagedData() / "config").string(), &error)) {
    std::fprintf(stderr, "spielleiter: %s\n", error.c_str());
    return 2;
  }
  const std::string configFolder = (Folders::PackagedData() / "config").string();
  if (!spl::RegisterScreens(configFolder, &error)) {
    std::fprintf(stderr, "spielleiter: %s\n", error.c_str());
    return 2;
  }
  RegisterWidgetSample();
  // A screen of the app opens on top of the base scene, after start-up has
  // loaded the content and texts; the engine's own sample needs nothing.
  const bool standalone = o.scene == "WidgetSample" || o.scene == "WidgetSamplePulse" || o.scene == spl::scenes::Base;
  spl::RegisterBaseScene({.offline = o.offline, .server = o.server, .firstScene = standalone ? "" : o.scene});
  if (!o.scene.empty() && !SceneManager::IsRegistered(o.scene)) {
    std::string known;
    for (const auto& n : SceneManager::RegisteredNames()) known += " " + n;
    std::fprintf(stderr, "spielleiter: unknown scene \"%s\" (known scenes:%s)\n", o.scene.c_str(), known.c_str());
    return 2;
  }
  const std::string scene = standalone && !o.scene.empty() ? o.scene : spl::scenes::Base;

  RuntimeConfig config;
  config.headless = o.headless;
  config.fast = o.fast;
  config.render = !o.noDraw;
  if (!o.headless) config.width = config.height = 0;  // fit the desktop
  auto runtime = Runtime::Create(config, &error);
  if (!runtime) {
    std::fprintf(stderr, "spielleiter: %s\n", error.c_str());
    return 1;
  }
  auto first = SceneManager::Load(scene, {.forwards = true, .overlay = false});
  runtime->Step();  // builds the first scene
  runtime->Step();
  if (first.Succeeded()) SceneManager::SetActive(first.GetScene());
  int exitCode = 0;
  if (autoplay) {
    const auto report = autoplay->Run(*runtime, [](const spl::autoplay::GameReport& game) {
      std::printf("%s\n", spl::autoplay::Describe(game).c_str());
      std::fflush(stdout);
    });
    std::printf("%s\n", spl::autoplay::Summary(report).c_str());
    if (!report.Ok()) exitCode = 3;
  } else {
    runtime->Run(o.seconds);
  }
  if (!o.screenshot.empty() && !runtime->GetDisplay().SaveScreenshot(o.screenshot, &error)) {
    std::fprintf(stderr, "spielleiter: %s\n", error.c_str());
    return 1;
  }
  SceneManager::Shutdown();
  Http::Shutdown();
  runtime.reset();
  autoplay.reset();
  Trace::Close();
  return exitCode;
}
