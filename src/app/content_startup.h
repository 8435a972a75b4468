// content_startup.h — the content part of start-up: seeding the bundle
// cache, loading the texts, and the loading screen's refresh of the
// bundles (download what is newer, open, extract the databases).
#pragma once
#include "app/loading_screen.h"
#include "content/asset_bundle_manager.h"
#include "content/localization_manager.h"
#include "engine/core/task.h"

namespace spl {

// AssetBundleManager.Init, then LocalizationManager.Init.
engine::Task<> InitContent(AssetBundleManager& bundles, LocalizationManager& texts);

// The loading screen's LoadAssetBundles: the required bundles and every
// expansion bundle the cache holds, refreshed with a visible progress; on an
// error the error panel waits for its retry and the refresh runs again.
// `offline`: no request to the content server; the cached versions open.
engine::Task<> RefreshContent(LoadingScreen& screen, AssetBundleManager& bundles, LocalizationManager& texts,
                              int webRequestTimeout, bool offline);

}  // namespace spl
