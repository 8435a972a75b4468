// Launch with the shipped content up to the end of LoadDatabases.
//
// Uses the real shipped store that the content build writes into
// build/data/AssetBundles. Two cases:
//   FromCache   a later start: the cache already holds every required bundle
//               (same app version), so start-up opens the localization, opens
//               every required bundle from the cache and copies the databases.
//   FirstStart  the first start after installing: the shipped bundles are
//               copied into an empty cache first.
// No server is asked (an offline start). Frames are ticked back to back, so
// the time is the work itself; "frames" counts the frames it spans (at 60 fps
// each adds 16.7 ms of real time on a device).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/shared/custom_player_prefs.h"
#include "content/asset_bundle_bulk_loader.h"
#include "content/asset_bundle_manager.h"
#include "content/localization_manager.h"
#include "engine/bundle/scheme_fetcher.h"
#include "engine/core/log.h"
#include "engine/core/task.h"
#include "engine/core/time.h"
#include "engine/net/http.h"
#include "engine/storage/folders.h"
#include "engine/storage/preferences.h"
#include "game/game_catalog.h"

namespace fs = std::filesystem;

namespace {

const fs::path kPackaged = fs::path(SPL_BUILD_DIR) / "data";

engine::Task<> Launch(spl::AssetBundleManager& manager, spl::LocalizationManager& localization) {
  co_await manager.Init();
  co_await localization.Init();
  spl::AssetBundleBulkLoader loader(manager.RequiredAssetBundleNames());
  co_await loader.LoadCachedAssetBundles();
  co_await manager.LoadDatabases();
}

int RunToEnd(engine::Task<> task) {
  bool done = false;
  auto wrap = [](engine::Task<> t, bool* d) -> engine::Task<> {
    co_await std::move(t);
    *d = true;
  };
  engine::TaskRunner runner;
  runner.Start(wrap(std::move(task), &done));
  int frames = 0;
  while (!done && frames < 100000) {
    engine::Time::Advance(1.0 / 60);
    engine::Http::Update();
    engine::TaskScheduler::Tick();
    ++frames;
  }
  return frames;
}

struct Run {
  fs::path root = fs::temp_directory_path() / "spl-bench-launch";
  Run() {
    fs::remove_all(root);
    engine::Log::SetQuiet(true);
    engine::Preferences::Close();
    engine::Folders::SetPersistentDataDir(root / "persistent");
    std::string error;
    auto catalog = spl::GameCatalog::LoadFile((kPackaged / "config/game.json").string(), &error);
    if (catalog) spl::GameCatalog::Install(std::move(*catalog));
  }
  ~Run() {
    engine::Preferences::Close();
    fs::remove_all(root);
  }
  int Once() {
    auto cache = std::make_shared<engine::BundleCache>(root / "cache", engine::SchemeBundleFetcher::MakeDefault());
    spl::AssetBundleManager manager({"http://127.0.0.1:9/content", kPackaged, root / "databases", cache, "bench"});
    spl::LocalizationManager localization("countries", {});
    return RunToEnd(Launch(manager, localization));
  }
};

void FromCache(benchmark::State& state) {
  if (!fs::exists(kPackaged / "AssetBundles/AssetBundles")) {
    state.SkipWithError("no shipped store: build the content first");
    return;
  }
  Run run;
  run.Once();  // seeds the cache and remembers the version
  int frames = 0;
  for (auto _ : state) frames = run.Once();
  state.counters["frames"] = frames;
}
BENCHMARK(FromCache)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void FirstStart(benchmark::State& state) {
  if (!fs::exists(kPackaged / "AssetBundles/AssetBundles")) {
    state.SkipWithError("no shipped store: build the content first");
    return;
  }
  Run run;
  int frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(run.root / "cache");
    spl::CustomPlayerPrefs::SetAppVersion("");
    state.ResumeTiming();
    frames = run.Once();
  }
  state.counters["frames"] = frames;
}
BENCHMARK(FirstStart)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
