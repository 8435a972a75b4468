// Choosing every question of a game (12 mini-games) on databases of 1,000
// and 10,000 rows, with realistic block lists and a few dated rows.
#include <benchmark/benchmark.h>

#include <map>

#include "app/shared/content_database.h"
#include "app/shared/utility.h"
#include "engine/core/local_time.h"
#include "engine/storage/preferences.h"
#include "game/block_list_store.h"
#include "game/game_catalog.h"
#include "game/game_state.h"
#include "../tests/support/question_db.h"

namespace {

void ChooseAllQuestions(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  testsupport::TempDir dir;
  std::string error;
  auto catalog = spl::GameCatalog::LoadFile(std::string(SPL_SOURCE_DIR) + "/data/config/game.json", &error);
  if (!catalog) {
    state.SkipWithError(error.c_str());
    return;
  }
  spl::GameCatalog::Install(std::move(*catalog));
  spl::Utility::SetDatabaseFolder(dir.Path());
  std::vector<testsupport::QuestionRow> content;
  for (int i = 1; i <= rows; ++i) {
    testsupport::QuestionRow r{i, "Kategorie " + std::to_string(i % 40)};
    if (i % 50 == 0) r = {i, r.category, "2026-12-01", "2026-12-26"};
    content.push_back(r);
  }
  for (const auto& k : spl::GameCatalog::Current().Kinds())
    testsupport::WriteQuestionDb(dir.File(k->databaseRoot + ".db"), content);

  // A quarter of every database has been played.
  std::string played;
  for (int i = 1; i <= rows / 4; ++i) played = spl::Utility::AddCommaSeperated(played, i * 3);
  if (!engine::Preferences::Open(dir.File("preferences.sqlite"))) state.SkipWithError("no preference store");
  auto resetBlockLists = [&] {
    for (const auto& k : spl::GameCatalog::Current().Kinds()) spl::BlockListStore::Set(k->databaseRoot + ".db", played);
  };
  engine::LocalTime::Pin(engine::LocalDateTime{2026, 12, 22, 10, 0, 0});

  spl::GameState game;
  game.PrepareGame(false, spl::GameCatalog::Current().baseGame);
  const bool cold = state.range(1) != 0;
  for (auto _ : state) {
    // Cold: as at the first game of a run, the databases are opened and
    // their index columns read anew.
    if (cold) spl::ContentDatabase::CloseAll();
    state.PauseTiming();
    resetBlockLists();
    state.ResumeTiming();
    game.InitMiniGames();
    if (!game.InitMiniGameContents(&error)) state.SkipWithError(error.c_str());
  }
  engine::Preferences::Close();
}

}  // namespace

BENCHMARK(ChooseAllQuestions)
    ->ArgNames({"rows", "cold"})
    ->ArgsProduct({{1000, 10000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
