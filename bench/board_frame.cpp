// board_frame.cpp — one frame of the busiest screens around the board, with
// four players: the last mini-game's result (four score bars pulsing
// without their numbers, which runs until the victory), and the move
// screen with the board (its instruction playing). `Runtime::Step` without
// drawing, as screen_frame.cpp measures.
//
//   build/bench/board_frame [benchmark flags]
//
// Target: <= 0.5 ms.
#include <filesystem>

#include "app/game_manager.h"
#include "app/shared/utility.h"
#include "engine/runtime/scene_canvas.h"
#include "game/game_catalog.h"
#include "minigames/result.h"
#include "screen_bench.h"
#include "ui/player_pieces.h"
#include "../tests/support/question_db.h"

namespace {

constexpr double kTargetUs = 500;

// A mini-game that only shows its result.
struct ResultOnly {
  explicit ResultOnly(engine::Scene& scene) : result(scene, engine::CreateSceneCanvas(scene, "ResultOnly")) {}
  spl::Result result;
};

// Four players at their seats, the schedule built on small databases, and
// mini-game `n` current.
std::filesystem::path DatabaseFolder() {
  return std::filesystem::temp_directory_path() / ("spl-bench-board-" + std::to_string(getpid()));
}

bool PrepareGame(int n, std::string* error) {
  spl::GameManager* manager = spl::GameManager::Instance();
  const auto folder = DatabaseFolder();
  std::filesystem::create_directories(folder);
  spl::Utility::SetDatabaseFolder(folder.string());
  for (const auto& kind : spl::GameCatalog::Current().Kinds())
    testsupport::WriteQuestionDb((folder / (kind->databaseRoot + ".db")).string(), testsupport::Undated(30));
  std::vector<spl::PlayerPtr> players;
  for (int i = 0; i < 4; ++i) {
    auto p = std::make_shared<spl::Player>();
    p->Index = p->Id = p->AnchorInfo.Order = i;
    p->Name = "Spieler " + std::to_string(i + 1);
    p->Color = spl::PlayerLooks::Of(i).color;
    players.push_back(p);
  }
  manager->PrepareGame(false, spl::GameCatalog::Current().baseGame);
  manager->SetPlayers(players);
  if (!manager->StartGame()) {
    *error = manager->StartGameError();
    return false;
  }
  manager->InitExtraMarkerPlayers();
  manager->SetExtraMarkerPlayer(players.front());
  manager->SetMiniGameNumber(n);
  for (int i = 0; i < 4; ++i) players[static_cast<std::size_t>(i)]->Score = 5 + 3 * i;
  return true;
}

// Switches to `scene` and lets its start settle; false when it did not open.
bool Open(bench::ScreenBench& app, const std::string& scene) {
  spl::GameManager::Instance()->SwitchActiveScene(scene, true);
  for (int i = 0; i < 60 * 4; ++i) app.Step();
  engine::Scene* active = engine::SceneManager::Active();
  return active && active->Name() == scene;
}

void BM_LastResult(benchmark::State& state) {
  bench::ScreenBench app("Dashboard", /*render=*/false);
  std::string error = app.Error();
  engine::SceneManager::Register("ResultOnly", [](engine::Scene& scene) {
    auto& game = scene.Make<ResultOnly>(scene);
    spl::ScoreChanges changes;
    const auto& players = spl::GameManager::Instance()->Players();
    changes.Add(players[1], 3);
    changes.Add(players[3], 5);
    game.result.localizedResultText.Set("Result.Battle.Correct2", std::vector<engine::FormatArg>{"B", "D"});
    game.result.Show(true, nullptr, changes);
  });
  if (!app.Ready() || !PrepareGame(spl::GameManager::Instance()->MiniGameCount(), &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  if (!Open(app, "ResultOnly")) return state.SkipWithError("the result did not open");
  for (auto _ : state) app.Step();
  std::filesystem::remove_all(DatabaseFolder());
}

void BM_Move(benchmark::State& state) {
  bench::ScreenBench app("Dashboard", /*render=*/false);
  std::string error = app.Error();
  if (!app.Ready() || !PrepareGame(3, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  if (!Open(app, spl::scenes::Move)) return state.SkipWithError("the move screen did not open");
  for (auto _ : state) app.Step();
  std::filesystem::remove_all(DatabaseFolder());
}

}  // namespace

BENCHMARK(BM_LastResult)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Move)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  return bench::RunBenchmarks(argc, argv, kTargetUs, benchmark::kMicrosecond);
}
