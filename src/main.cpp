// spielleiter — the companion app of the board game: reads the command line,
// opens the window (or the headless frame), loads the base scene (or the
// scene named by --scene) and runs the frame loop.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/base_scene.h"
#include "app/scene_names.h"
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
  Random::Seed(o.seed ? *o.seed
                      : static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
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
  runtime->Run(o.seconds);
  if (!o.screenshot.empty() && !runtime->GetDisplay().SaveScreenshot(o.screenshot, &error)) {
    std::fprintf(stderr, "spielleiter: %s\n", error.c_str());
    return 1;
  }
  SceneManager::Shutdown();
  Http::Shutdown();
  runtime.reset();
  Trace::Close();
  return 0;
}
