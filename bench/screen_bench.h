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
// The screens of a game in progress (GameScreens) open on a game of four
// players of the base set, seated two near and two far, at mini-game 1,
// as the setup and the seat selection leave it.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/base_scene.h"
#include "app/game_manager.h"
#include "flow/flow_settings.h"
#include "game/game_catalog.h"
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
#include "ui/player_pieces.h"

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
    const bool game = IsGameScreen(scene);
    if (game) engine::SceneManager::Register(kStart, [](engine::Scene&) {});
    spl::RegisterBaseScene({.offline = true, .firstScene = game ? kStart : scene});
    if (!driver_->Load(spl::scenes::Base)) {
      error_ = "the base scene did not load";
      return;
    }
    auto active = [&] {
      engine::Scene* s = engine::SceneManager::Active();
      return s && s->Name() == scene;
    };
    if (game) {
      auto started = [] {
        engine::Scene* s = engine::SceneManager::Active();
        return s && s->Name() == kStart;
      };
      if (!driver_->RunUntil(started, 60) || !StartGame()) {
        error_ = "no game for " + scene;
        return;
      }
      spl::GameManager::Instance()->SwitchActiveScene(scene, true);
    }
    if (!driver_->RunUntil(active, 60)) {
      error_ = "start-up did not open " + scene;
      return;
    }
    driver_->RunSeconds(game ? 12 : 3);  // fades, reveals and the first voice lines settle
  }

  // The flow screens that need a game in progress.
  static bool IsGameScreen(const std::string& scene) {
    for (const char* s : {"PlayerAnchorSelection", "StartingPlayer", "StartingScore", "PhaseSplash", "MiniGameSplash",
                          "PlayerSelection"})
      if (scene == s) return true;
    return false;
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

  // A four-player game of the base set ("Spieler A" to "D", seated in
  // player order, A holding the extra marker) at mini-game `miniGameNumber`,
  // as StartGame makes it; false with `error` when it cannot start.
  static bool StartFourPlayerGame(int miniGameNumber, std::string* error) {
    spl::GameManager& m = *spl::GameManager::Instance();
    std::vector<spl::PlayerPtr> players;
    for (int i = 0; i < 4; ++i) {
      auto p = std::make_shared<spl::Player>();
      p->Index = p->Id = p->AnchorInfo.Order = i;
      p->Name = std::string("Spieler ") + static_cast<char>('A' + i);
      p->Color = spl::PlayerLooks::Of(i).color;
      players.push_back(p);
    }
    m.PrepareGame(false, spl::GameCatalog::Current().baseGame);
    m.SetPlayers(players);
    if (!m.StartGame()) {
      *error = "no game: " + m.StartGameError();
      return false;
    }
    m.InitExtraMarkerPlayers();
    m.SetExtraMarkerPlayer(players.front());
    m.SetMiniGameNumber(miniGameNumber);
    return true;
  }

  // Switches to `scene`, runs until it is active and 2 s more (its fades);
  // false with `error` when it does not open.
  bool SwitchTo(const std::string& scene, std::string* error) {
    spl::GameManager::Instance()->SwitchActiveScene(scene, true);
    const auto active = [&] {
      engine::Scene* s = engine::SceneManager::Active();
      return s && s->Name() == scene;
    };
    if (!driver_->RunUntil(active, 30)) {
      *error = scene + " did not open";
      return false;
    }
    driver_->RunSeconds(2);
    return true;
  }

 private:
  static constexpr const char* kStart = "BenchGameStart";

  static bool StartGame() {
    spl::GameManager& game = *spl::GameManager::Instance();
    game.PrepareGame(false, spl::GameCatalog::Current().baseGame);
    const auto& seats = spl::FlowSettings::Current().playerAnchorSelection.playerAnchorInfos;
    const std::size_t seatOf[] = {0, 2, 3, 5};
    std::vector<spl::PlayerPtr> players;
    for (int i = 0; i < 4; ++i) {
      auto p = std::make_shared<spl::Player>();
      p->Index = p->Id = i;
      p->Name = std::string("Spieler ") + std::to_string(i + 1);
      p->AnchorInfo = seats[seatOf[i]];
      players.push_back(p);
    }
    game.SetPlayers(players);
    if (!game.StartGame()) return false;
    game.InitExtraMarkerPlayers();
    game.SetExtraMarkerPlayer(players[0]);
    return true;
  }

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

// A headless app on the dashboard, undrawn, ready for the autoplay bot: the
// battle kinds without a registered screen are left out of the schedule.
// Null (and the benchmark skipped with the reason) when it did not start.
inline std::unique_ptr<ScreenBench> AutoplayApp(benchmark::State& state) {
  auto app = std::make_unique<ScreenBench>("Dashboard", /*render=*/false);
  if (!app->Ready()) {
    state.SkipWithError(app->Error().c_str());
    return nullptr;
  }
  auto& battles = spl::GameCatalog::Current().battleGames;
  std::erase_if(battles, [](const spl::MiniGameInfo* k) { return !engine::SceneManager::IsRegistered(k->sceneName); });
  return app;
}

// The tail of every benchmark's main: runs the registered benchmarks with a
// TargetReporter; 1 for unknown flags, else 0.
inline int RunBenchmarks(int argc, char** argv, double target, benchmark::TimeUnit unit) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TargetReporter reporter(target, unit);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
