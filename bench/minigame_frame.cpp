// minigame_frame.cpp — one frame of the busiest mini-game screen,
// "EstimateIt" with four players: `Runtime::Step` without drawing (input,
// tasks, tweens, updates, layout).
//
//   build/bench/minigame_frame [benchmark flags]
//
// Two states: a turn (the task card away, the slider in use, the voice
// playing) and the solution (the sweep done, four markers and four result
// bars up). The app runs offline on the built content (screen_bench.h
// explains the set-up); the game is prepared as StartGame makes it.
// Target: <= 0.5 ms.
#include <memory>

#include "game/game_catalog.h"
#include "screen_bench.h"

namespace {

constexpr double kTargetUs = 500;
constexpr const char* kBoard = "EstimateIt/Screen/Game/";

// The dashboard from start-up, then a four-player game whose current
// mini-game is the first EstimateIt, opened and played to `solved`.
std::unique_ptr<bench::ScreenBench> OpenEstimateIt(bool solved, std::string* error) {
  auto app = std::make_unique<bench::ScreenBench>("Dashboard", /*render=*/false);
  if (!app->Ready()) {
    *error = app->Error();
    return nullptr;
  }
  if (!bench::ScreenBench::StartFourPlayerGame(spl::GameCatalog::Current().miniGameCountPerPhase, error) ||
      !app->SwitchTo("EstimateIt", error))
    return nullptr;
  engine::TestDriver& d = app->Driver();
  const std::string board = kBoard;
  for (int turn = 0; turn < (solved ? 4 : 1); ++turn) {
    d.Tap(board + "Board/Task/Content/Collapse");
    d.RunSeconds(1);
    d.Tap(board + "Controls/Up");
    d.RunSeconds(0.5);
    if (solved) {
      d.Tap(board + "Confirm");
      d.RunSeconds(1);
    }
  }
  if (solved) d.RunSeconds(10);  // sweep, markers, result bars
  return app;
}

void BM_EstimateItFrame(benchmark::State& state, bool solved) {
  std::string error;
  auto app = OpenEstimateIt(solved, &error);
  if (!app) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) app->Step();
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("BM_MiniGameFrame/EstimateIt/Turn", BM_EstimateItFrame, false)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("BM_MiniGameFrame/EstimateIt/Solution", BM_EstimateItFrame, true)
      ->Unit(benchmark::kMicrosecond);
  return bench::RunBenchmarks(argc, argv, kTargetUs, benchmark::kMicrosecond);
}
