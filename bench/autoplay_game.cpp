// autoplay_game.cpp — one whole game of four players over three phases,
// played by the autoplay bot headless on the virtual clock without
// drawing: the wall time of the game (target <= 10 s) and the peak
// resident memory of the process (target <= 150 MB).
//
//   build/bench/autoplay_game [benchmark flags]
//
// The app runs offline on the built content from the dashboard
// (screen_bench.h explains the set-up). Battle kinds whose screens this
// build does not have yet leave the schedule, as in the autoplay tests.
// The voice is scheduled and mixed as in every headless run. Counters:
// game_s (the game's own time), minigames, startup_MB (the peak before the
// game began) and peak_MB. Long music is decoded while it plays.
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "autoplay/autoplay.h"
#include "engine/scene/scene_manager.h"
#include "game/game_catalog.h"
#include "screen_bench.h"

namespace {

constexpr double kTargetSeconds = 10;
constexpr double kTargetMegabytes = 150;

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void BM_AutoplayGame(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto app = bench::AutoplayApp(state);
    if (!app) return;
    spl::autoplay::Autoplay autoplay({.games = 1, .players = 4, .seed = 4});
    state.counters["startup_MB"] = PeakMegabytes();
    state.ResumeTiming();
    const auto report = autoplay.Run(app->Driver().GetRuntime());
    state.PauseTiming();
    if (!report.Ok()) {
      const std::string why = report.games.empty() ? "no game" : spl::autoplay::Describe(report.games[0]);
      state.SkipWithError(why.c_str());
      return;
    }
    state.counters["minigames"] = static_cast<double>(report.games[0].miniGames.size());
    state.counters["game_s"] = report.games[0].gameSeconds;
    app.reset();
    state.ResumeTiming();
  }
  state.counters["peak_MB"] = PeakMegabytes();
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("BM_AutoplayGame/4Players", BM_AutoplayGame)
      ->Unit(benchmark::kSecond)
      ->Iterations(1)
      ->UseRealTime();
  if (const int rc = bench::RunBenchmarks(argc, argv, kTargetSeconds, benchmark::kSecond)) return rc;
  const double peak = PeakMegabytes();
  std::printf("%-36s %11.1f MB %11.1f MB  %s\n", "peak resident memory", peak, kTargetMegabytes,
              peak <= kTargetMegabytes ? "ok" : "OVER");
  return 0;
}
