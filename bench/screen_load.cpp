// screen_load.cpp — opening a screen of the app: `SceneManager::Load(name)`
// until the scene is built, made active, and one more frame.
//
//   build/bench/screen_load [--scenes=GameSelection,Dashboard] [--no-render] [benchmark flags]
//
// The app runs offline on the built content (screen_bench.h); start-up has
// opened the screen once, so texts, fonts and bundles are warm, as they are
// when a player moves between screens. Each iteration unloads the screen
// (not measured) and loads it again. Frames are stepped back to back; the
// load spans three of them (progress, build, the first frame of the screen),
// each drawn into the headless 1080 x 1920 frame as on a device; with
// --no-render they skip drawing, which leaves the cost of building the scene.
// Target: <= 20 ms for the busiest screen (the game selection: two box
// pictures to decode).
#include <cstring>

#include "screen_bench.h"

namespace {

constexpr double kTargetMs = 20;
bool render = true;

void BM_SceneLoad(benchmark::State& state, const std::string& scene) {
  bench::ScreenBench app(scene, render);
  if (!app.Ready()) {
    state.SkipWithError(app.Error().c_str());
    return;
  }
  int frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (engine::Scene* loaded = engine::SceneManager::FindLoaded(scene)) {
      auto unload = engine::SceneManager::Unload(loaded);
      while (!unload.IsDone()) app.Step();
    }
    app.Step();  // the old screen's nodes go
    state.ResumeTiming();

    auto load = engine::SceneManager::Load(scene, {.forwards = true});
    frames = 0;
    while (!load.IsDone() && frames < 100) {
      app.Step();
      ++frames;
    }
    if (!load.Succeeded()) {
      state.SkipWithError("the load did not finish");
      return;
    }
    engine::SceneManager::SetActive(load.GetScene());
    app.Step();
    ++frames;
  }
  if (!engine::SceneManager::FindLoaded(scene)) state.SkipWithError("the screen was not loaded at the end");
  state.counters["frames"] = frames;
}

}  // namespace

int main(int argc, char** argv) {
  const auto scenes = bench::ParseScenes(&argc, argv, {"GameSelection", "Dashboard"});
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--no-render") == 0) render = false;
    else argv[kept++] = argv[i];
  }
  argc = kept;
  for (const std::string& scene : scenes)
    benchmark::RegisterBenchmark(("BM_SceneLoad/" + scene).c_str(), BM_SceneLoad, scene)
        ->Unit(benchmark::kMillisecond);
  return bench::RunBenchmarks(argc, argv, kTargetMs, benchmark::kMillisecond);
}
