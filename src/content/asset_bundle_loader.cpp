/*
 * Fetches one bundle version through the cache and keeps the outcome (bundle, error text, byte
 * count) for the caller to read after Load.
 */
#include "content/asset_bundle_loader.h"

#include "engine/core/log.h"

namespace spl {

AssetBundleLoader::AssetBundleLoader(engine::BundleCache& cache, std::string u, engine::Hash128 h,
                                     std::optional<std::uint64_t> maxBytes)
    : url(std::move(u)), hash(h), cache_(cache), maxBytes_(maxBytes) {}

engine::Task<> AssetBundleLoader::Load() {
  // Shared with the fetch, so DownloadedBytes can read the running count while Load is suspended.
  request = std::make_shared<engine::FetchProgress>();
  auto progress = request;
  engine::BundleFetchResult result = co_await cache_.FetchBundle(url, hash, progress, {maxBytes_, 0});
  storageError_ = result.storageError;
  if (!result.Ok()) {
    error_ = result.error;
    engine::Log::Warning("Bundle " + url + ": " + result.error);
  } else {
    error_.clear();
    assetBundle_ = result.bundle;
  }
  // DownloadedBytes falls back to this field once request is null, so it is set before the reset.
  downloadedBytes = result.fromCache ? 0 : result.downloadedBytes;
  request.reset();
}

void AssetBundleLoader::Unload() {
  if (assetBundle_) assetBundle_->Unload();
}

std::uint64_t AssetBundleLoader::DownloadedBytes() const { return request ? request->bytes : downloadedBytes; }

}  // namespace spl
