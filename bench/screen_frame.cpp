// screen_frame.cpp — one frame of a screen of the app standing still:
// `Runtime::Step` without drawing (input, tasks, tweens, updates, layout).
//
//   build/bench/screen_frame [--scenes=Dashboard,MiniGameSplash] [benchmark flags]
//
// The app runs offline on the built content (screen_bench.h); start-up has
// opened the screen and its fades have ended, so the measured frames are
// those of a screen nobody touches (the mini-game splash, the busiest of the
// game's flow, after its reveal). Target: <= 0.5 ms.
#include "screen_bench.h"

namespace {

constexpr double kTargetUs = 500;

void BM_ScreenFrame(benchmark::State& state, const std::string& scene) {
  bench::ScreenBench app(scene, /*render=*/false);
  if (!app.Ready()) {
    state.SkipWithError(app.Error().c_str());
    return;
  }
  for (auto _ : state) app.Step();
}

}  // namespace

int main(int argc, char** argv) {
  const auto scenes = bench::ParseScenes(&argc, argv, {"Dashboard", "MiniGameSplash"});
  for (const std::string& scene : scenes)
    benchmark::RegisterBenchmark(("BM_ScreenFrame/" + scene).c_str(), BM_ScreenFrame, scene)
        ->Unit(benchmark::kMicrosecond);
  return bench::RunBenchmarks(argc, argv, kTargetUs, benchmark::kMicrosecond);
}
