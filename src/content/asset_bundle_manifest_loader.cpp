/*
 * Fetches a manifest bundle and parses it into an optional that stays empty when either step
 * fails.
 */
#include "content/asset_bundle_manifest_loader.h"

#include "engine/core/log.h"

namespace spl {

AssetBundleManifestLoader::AssetBundleManifestLoader(engine::BundleCache& cache, std::string u,
                                                     engine::FetchLimits limits)
    : url(std::move(u)), cache_(cache), limits_(limits) {}

engine::Task<> AssetBundleManifestLoader::Load() {
  // Cleared first, so a repeated Load that fails does not leave the earlier manifest visible.
  manifest_.reset();
  engine::BundleFetchResult result = co_await cache_.FetchBundle(url, std::nullopt, nullptr, limits_);
  if (!result.Ok()) {
    engine::Log::Warning("Manifest " + url + ": " + result.error);
    co_return;
  }
  // Stored before parsing, so Unload can close the bundle even when it holds no readable manifest.
  assetBundle = result.bundle;
  auto manifest = engine::BundleManifest::FromBundle(*assetBundle);
  if (!manifest) {
    engine::Log::Warning("Manifest " + url + ": " + manifest.Error());
    co_return;
  }
  manifest_ = std::move(manifest).Value();
}

void AssetBundleManifestLoader::Unload() {
  if (assetBundle) assetBundle->Unload();
  assetBundle.reset();
}

}  // namespace spl
