#include "app/content_startup.h"

#include <algorithm>

#include "app/shared/content_database.h"
#include "app/shared/utility.h"
#include "content/asset_bundle_bulk_loader.h"
#include "engine/core/frame_updates.h"
#include "game/game_catalog.h"

namespace spl {

engine::Task<> InitContent(AssetBundleManager& bundles, LocalizationManager& texts) {
  co_await bundles.Init();
  co_await texts.Init();
}

engine::Task<> RefreshContent(LoadingScreen& screen, AssetBundleManager& bundles, LocalizationManager& texts,
                              int webRequestTimeout, bool offline) {
  std::vector<std::string> names = bundles.RequiredAssetBundleNames();
  for (const Expansion& e : GameCatalog::Current().expansions)
    for (const std::string& n : e.RequiredAssetBundleNames())
      if (!bundles.Cache().GetCachedVersions(n).empty() && std::find(names.begin(), names.end(), n) == names.end())
        names.push_back(n);
  AssetBundleBulkLoader loader(names, webRequestTimeout);
  for (;;) {
    bundles.ClearStorageProblem();
    // Offline the content server is not asked at all: what is cached opens.
    if (!offline) co_await loader.Init();
    if (!offline && !loader.HasError() && loader.Size() > 0) {
      screen.ShowProgress(true);
      auto progress = engine::FrameUpdates::Add(engine::UpdatePhase::Update, [&] {
        screen.SetProgress(texts.GetLocalizedString(
            "Loading.Progress", {loader.DownloadedSize(), loader.Size(), loader.SizeUnit()}));
        engine::FrameUpdates::RequestFrame();  // the count follows the bytes, not an animation
      });
      co_await loader.LoadRemoteAssetBundles();
      progress.Reset();
      screen.ShowProgress(false);
    }
    co_await loader.LoadCachedAssetBundles();
    if (!loader.HasError()) {
      // A newer version that could not be stored is no reason to stop: the
      // cached one opened. Databases that cannot be written are.
      bundles.ClearStorageProblem();
      co_await bundles.LoadDatabases();
      if (!bundles.StorageProblem()) break;
    }
    // Writing failed: say where, not "no internet".
    if (const auto& folder = bundles.StorageProblem()) screen.ShowStorageError(folder->string());
    else screen.ShowError();
    co_await engine::WaitWhile([&screen] { return screen.isErrorShown; });
  }
  // Read the question index of every database now, behind the loading
  // screen, so that choosing the questions of the first game is as quick as
  // of every later one.
  for (const Expansion& e : GameCatalog::Current().expansions)
    for (const auto& kind : GameCatalog::Current().Kinds())
      if (auto path = Utility::DatabasePath(e.GetDatabase(kind->databaseRoot))) ContentDatabase::Index(*path, nullptr);
}

}  // namespace spl
