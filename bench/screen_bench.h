// screen_bench.h — the whole app, offline, for the screen benchmarks
// (screen_load.cpp, screen_frame.cpp): the base scene with every screen on
// the built content of this build tree (build/data), fresh private folders,
// the virtual clock. Start-up opens the screen the benchmark names, so the
// base scene, its managers and the texts are loaded before anything is
// measured.
//
//   ScreenBench app("AppUpdate", /*render=*/false);
//   if (!app.Ready()) state.SkipWithError(app.Error().c_str());
//   app.Step();
//
// Scene names come from the command line: --scenes=A,B (ParseScenes).
#pragma once
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/base_scene.h"
#include "app/scene_names.h"
#include "engine/core/log.h"
#include "engine/device/url_opener.h"
#include "engine/net/http.h"
#include "engine/scene/scene_manager.h"
#include "engine/storage/folders.h"
#include "engine/storage/preferences.h"
#include "engine/testing/driver.h"
#include "online/user_session.h"
#include "screens.h"

namespace bench {

class ScreenBench {
 public:
  ScreenBench(const std::string& scene, bool render) {
    // Headless, as in the tests: no window and no sound card.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::Log::SetQuiet(true);
    folder_ = std::filesystem::temp_directory_path() / ("spl-bench-screen-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder_);
    engine::Folders::SetPackagedDataDir(std::filesystem::path(SPL_BUILD_DIR) / "data");
    engine::Folders::SetPersistentDataDir(folder_ / "data");
    engine::Folders::SetCacheDir(folder_ / "cache");
    engine::UrlOpener::SetLaunching(false);
    const std::string config = (engine::Folders::PackagedData() / "config").string();
    if (!spl::RegisterScreens(config, &error_)) return;
    if (!engine::SceneManager::IsRegistered(scene)) {
      error_ = "no screen \"" + scene + "\" is registered";
      return;
    }
    driver_ = std::make_unique<engine::TestDriver>(render);
    spl::RegisterBaseScene({.offline = true, .firstScene = scene});
    if (!driver_->Load(spl::scenes::Base)) {
      error_ = "the base scene did not load";
      return;
    }
    auto active = [&] {
      engine::Scene* s = engine::SceneManager::Active();
      return s && s->Name() == scene;
    };
    if (!driver_->RunUntil(active, 60)) {
      error_ = "start-up did not open " + scene;
      return;
    }
    driver_->RunSeconds(3);  // fades and the first voice lines settle
  }

  ~ScreenBench() {
    engine::SceneManager::Shutdown();
    engine::Http::Shutdown();
    driver_.reset();
    spl::UserSession::Clear();
    engine::Preferences::Close();
    engine::Folders::ResetOverrides();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  bool Ready() const { return error_.empty(); }
  const std::string& Error() const { return error_; }
  void Step() { driver_->GetRuntime().Step(); }
  // The driver, to prepare a screen before it is measured.
  engine::TestDriver& Driver() { return *driver_; }

 private:
  std::filesystem::path folder_;
  std::unique_ptr<engine::TestDriver> driver_;
  std::string error_;
};

// Takes --scenes=A,B out of argv (so Google Benchmark does not see it);
// `defaults` when it is missing.
inline std::vector<std::string> ParseScenes(int* argc, char** argv, std::vector<std::string> defaults) {
  const std::string flag = "--scenes=";
  std::vector<std::string> scenes;
  bool given = false;
  int kept = 1;
  for (int i = 1; i < *argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind(flag, 0) != 0) {
      argv[kept++] = argv[i];
      continue;
    }
    given = true;
    std::string list = arg.substr(flag.size());
    for (std::size_t start = 0; start <= list.size();) {
      const std::size_t comma = std::min(list.find(',', start), list.size());
      if (comma > start) scenes.push_back(list.substr(start, comma - start));
      start = comma + 1;
    }
  }
  *argc = kept;
  return given ? scenes : defaults;
}

// The console output, then one line per benchmark: its mean time per
// iteration against the target, both in `unit`.
class TargetReporter : public benchmark::ConsoleReporter {
 public:
  TargetReporter(double target, benchmark::TimeUnit unit) : target_(target), unit_(unit) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration) continue;
      Line line{r.benchmark_name(), 0, r.error_occurred ? r.error_message : std::string()};
      if (!r.error_occurred)
        line.time = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit) *
                    benchmark::GetTimeUnitMultiplier(unit_);
      lines_.push_back(line);
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const char* u = benchmark::GetTimeUnitString(unit_);
    std::printf("\n%-36s %14s %14s\n", "benchmark", "measured", "target");
    for (const Line& l : lines_) {
      if (!l.error.empty()) {
        std::printf("%-36s %14s %11.3f %-2s  (%s)\n", l.name.c_str(), "-", target_, u, l.error.c_str());
        continue;
      }
      std::printf("%-36s %11.3f %-2s %11.3f %-2s  %s\n", l.name.c_str(), l.time, u, target_, u,
                  l.time <= target_ ? "ok" : "OVER");
    }
  }

 private:
  struct Line {
    std::string name;
    double time;
    std::string error;
  };
  double target_;
  benchmark::TimeUnit unit_;
  std::vector<Line> lines_;
};

}  // namespace bench
