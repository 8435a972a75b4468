/*
 * Finds out which bundles have to be downloaded, fetches them and opens the others from the cache.
 * Init comes first: it compares the server's manifest with the cache, lists the outdated bundles
 * and adds up their sizes. Load then downloads that list and opens whatever the manager's bundle
 * table still lacks. The pending list and the measured sizes belong together by index, and
 * DownloadedSize reports progress in the unit that Init chose.
 */
#include "content/asset_bundle_bulk_loader.h"

#include <algorithm>
#include <charconv>

#include "content/asset_bundle_manager.h"
#include "content/asset_bundle_manifest_loader.h"
#include "content/localization_manager.h"
#include "engine/bundle/bundle_trace.h"
#include "engine/core/log.h"
#include "engine/net/http_request.h"

namespace spl {

namespace {

// Accepts only a text that is a number from end to end: "120" passes, while an empty text, "12a"
// or a value too large for 64 bits gives nullopt.
std::optional<std::uint64_t> ParseLength(const std::string& text) {
  std::uint64_t v = 0;
  const char* b = text.data();
  const char* e = b + text.size();
  if (text.empty()) return std::nullopt;
  auto [p, ec] = std::from_chars(b, e, v);
  if (ec != std::errc() || p != e) return std::nullopt;
  return v;
}

std::string Text(const char* key) {
  auto* l = LocalizationManager::Instance();
  return l ? l->GetLocalizedString(key) : std::string();
}

}  // namespace

AssetBundleBulkLoader::AssetBundleBulkLoader(std::vector<std::string> names, int webRequestTimeout)
    : assetBundleNames(std::move(names)), webRequestTimeout_(webRequestTimeout) {}

engine::Task<> AssetBundleBulkLoader::Init() {
  hasError_ = false;
  assetBundleInfos.clear();
  measuredBytes_.clear();
  AssetBundleManager& manager = *AssetBundleManager::Instance();
  const std::string remote = manager.RemoteAssetBundleUrl();
  AssetBundleManifestLoader manifestLoader(
      manager.Cache(), remote + "/" + engine::BundleManifest::BUNDLE_NAME,
      {AssetBundleManifestLoader::MAX_BYTES, static_cast<double>(webRequestTimeout_)});
  co_await manifestLoader.Load();
  const engine::BundleManifest* manifest = manifestLoader.Manifest();
  if (!manifest) {
    hasError_ = true;
    co_return;
  }
  std::uint64_t bytes = 0;
  for (const std::string& name : assetBundleNames) {
    auto hash = manifest->GetAssetBundleHash(name);
    if (!hash) {
      // The server no longer lists it: nothing to download; the cached
      // version (if any) is opened later.
      engine::Log::Warning("The server's manifest lacks the bundle " + name);
      continue;
    }
    if (manager.Cache().IsVersionCached(name, *hash)) continue;
    // Listed before its size is known, so after a failed size query this list is one entry longer
    // than measuredBytes_.
    assetBundleInfos.emplace_back(name, *hash);
    auto request = engine::HttpRequest::Head(remote + "/" + name);
    request.SetTimeout(webRequestTimeout_);
    auto response = co_await request.Send();
    auto length = response->Failed() ? std::nullopt : ParseLength(response->headers.Get("Content-Length"));
    if (!length) {
      engine::Log::Warning("Size of " + name + ": " +
                           (response->Failed() ? response->error : std::string("no Content-Length")));
      hasError_ = true;
      // Ends the measuring but not Init: the unit and size below are still worked out from the
      // bundles measured so far.
      break;
    }
    engine::TraceBundleMeasure(name, *length, *hash);
    measuredBytes_.push_back(*length);
    bytes += *length;
  }
  // 2,500,000 bytes become 2.5 with the megabyte text; 999,999 bytes still count as kilobytes and
  // become 999.999.
  if (bytes > 999999) {
    bytesDivisor = 1000000;
    sizeUnit_ = Text("Loading.Megabytes");
  } else {
    bytesDivisor = 1000;
    sizeUnit_ = Text("Loading.Kilobytes");
  }
  size_ = static_cast<float>(static_cast<double>(bytes) / bytesDivisor);
  manifestLoader.Unload();
}

engine::Task<> AssetBundleBulkLoader::LoadRemoteAssetBundles() {
  downloadedBytes = 0;
  hasStorageError_ = false;
  AssetBundleManager& manager = *AssetBundleManager::Instance();
  auto& bundles = manager.AssetBundles();
  for (std::size_t i = 0; i < assetBundleInfos.size(); ++i) {
    const auto& [name, hash] = assetBundleInfos[i];
    // A pending version whose size query failed is not downloaded.
    if (i >= measuredBytes_.size()) break;
    // The open version leaves the table before its successor is fetched. If the download yields no
    // bundle, the name stays absent and LoadCachedAssetBundles tries the cache for it.
    if (auto it = bundles.find(name); it != bundles.end()) {
      if (it->second) it->second->Unload();
      bundles.erase(it);
    }
    // Held in a member, not a local, so that DownloadedSize can read the running download's bytes
    // while this coroutine is suspended.
    currentAssetBundleLoader = std::make_unique<AssetBundleLoader>(
        manager.Cache(), manager.RemoteAssetBundleUrl() + "/" + name, hash, MaxBytesFor(measuredBytes_[i]));
    co_await currentAssetBundleLoader->Load();
    if (auto bundle = currentAssetBundleLoader->AssetBundle()) {
      bundles[name] = bundle;
      // Older versions are dropped only once the new one has yielded a bundle; until then they
      // remain as a fallback.
      manager.Cache().ClearOtherCachedVersions(name, hash);
      if (name == LocalizationManager::ASSET_BUNDLE_NAME)
        if (auto* localization = LocalizationManager::Instance()) co_await localization->Load(bundle);
    }
    if (currentAssetBundleLoader->StorageError()) hasStorageError_ = true;
    // The finished loader's bytes move into the total and the loader goes away with no suspension
    // between, so progress does not count them twice.
    downloadedBytes += currentAssetBundleLoader->DownloadedBytes();
    currentAssetBundleLoader.reset();
  }
}

engine::Task<> AssetBundleBulkLoader::LoadCachedAssetBundles() {
  hasError_ = false;
  AssetBundleManager& manager = *AssetBundleManager::Instance();
  auto& bundles = manager.AssetBundles();
  for (const std::string& name : assetBundleNames) {
    // Keeps what was downloaded just now or opened earlier.
    if (bundles.count(name)) continue;
    auto opened = manager.OpenCachedBundle(name);
    if (!opened) {
      engine::Log::Warning(opened.Error());
      // The first bundle that can't be opened ends the pass, and the names after it are not tried.
      hasError_ = true;
      co_return;
    }
    bundles[name] = std::move(opened).Value();
    // Texts that could not be read at start (no usable cached table) come
    // from the table that opened now.
    if (name == LocalizationManager::ASSET_BUNDLE_NAME)
      if (auto* localization = LocalizationManager::Instance(); localization && !localization->IsLoaded())
        co_await localization->Load(bundles[name]);
  }
}

// Downloads come first because the cached pass skips names already in the table. That pass also
// resets hasError_, so afterwards the flag tells whether a bundle failed to open, not whether a
// download failed.
engine::Task<> AssetBundleBulkLoader::Load() {
  co_await LoadRemoteAssetBundles();
  co_await LoadCachedAssetBundles();
}

float AssetBundleBulkLoader::DownloadedSize() const {
  std::uint64_t bytes = downloadedBytes;
  if (currentAssetBundleLoader) bytes += currentAssetBundleLoader->DownloadedBytes();
  return std::min(size_, static_cast<float>(static_cast<double>(bytes) / bytesDivisor));
}

}  // namespace spl
