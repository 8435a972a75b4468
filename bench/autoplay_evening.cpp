// autoplay_evening.cpp — an evening of five four-player games in one run,
// autoplayed headless on the virtual clock without drawing: does resident
// memory stay flat from game to game?
//
//   build/bench/autoplay_evening [benchmark flags]
//
// Set up as autoplay_game.cpp. Counters: rss<N>_MB (VmRSS when game N has
// ended) and growth_MB_per_game, the average rise from the end of the first
// game to the end of the last (target <= 2 MB: the first game warms caches,
// the others must not pile anything up).
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "autoplay/autoplay.h"
#include "engine/scene/scene_manager.h"
#include "game/game_catalog.h"
#include "screen_bench.h"

namespace {

constexpr int kGames = 5;
constexpr double kTargetGrowthMegabytes = 2;
double growth = -1;

// Resident memory now, from /proc/self/status.
double ResidentMegabytes() {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

void BM_AutoplayEvening(benchmark::State& state) {
  for (auto _ : state) {
    auto app = bench::AutoplayApp(state);
    if (!app) return;
    spl::autoplay::Autoplay autoplay({.games = kGames, .players = 4, .seed = 4});
    std::vector<double> rss;
    const auto report = autoplay.Run(app->Driver().GetRuntime(),
                                     [&](const spl::autoplay::GameReport&) { rss.push_back(ResidentMegabytes()); });
    if (!report.Ok() || rss.size() != static_cast<std::size_t>(kGames)) {
      state.SkipWithError("a game of the evening failed");
      return;
    }
    for (int i = 0; i < kGames; ++i) state.counters["rss" + std::to_string(i + 1) + "_MB"] = rss[static_cast<std::size_t>(i)];
    growth = (rss.back() - rss.front()) / (kGames - 1);
    state.counters["growth_MB_per_game"] = growth;
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("BM_AutoplayEvening/5Games4Players", BM_AutoplayEvening)
      ->Unit(benchmark::kSecond)
      ->Iterations(1)
      ->UseRealTime();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (growth >= 0)
    std::printf("%-36s %11.1f MB %11.1f MB  %s\n", "resident growth per game", growth, kTargetGrowthMegabytes,
                growth <= kTargetGrowthMegabytes ? "ok" : "OVER");
  return 0;
}
