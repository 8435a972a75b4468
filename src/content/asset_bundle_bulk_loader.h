// asset_bundle_bulk_loader.h — brings a list of bundles up to date and opens them.
//
//   AssetBundleBulkLoader loader(names);
//   co_await loader.Init();                          // manifest + sizes
//   if (!loader.HasError() && loader.Size() > 0) {
//     // show "{0:F1} von {1:F1} {2}" with DownloadedSize(), Size(), SizeUnit()
//     co_await loader.LoadRemoteAssetBundles();
//   }
//   co_await loader.LoadCachedAssetBundles();
//   if (loader.HasError()) ... error panel, retry: Init() again ...
//
// Init fetches the server's manifest (fresh, within `webRequestTimeout` and
// a few hundred KB, so a stalled server leaves the cached content in use)
// and, for every listed name whose current version the cache lacks, asks
// the server for its size with a HEAD request (time-out:
// `webRequestTimeout`). A missing manifest, a failed HEAD or one without a
// readable Content-Length sets HasError. Sizes are in decimal units:
// 1,000,000 bytes or more are megabytes, less are kilobytes.
//
// LoadRemoteAssetBundles downloads every pending version in list order, one
// at a time, each at most its measured size and a margin (`MaxBytesFor`);
// a longer one is cut off. A downloaded bundle is verified against the manifest's hash
// before it is stored or opened; one that fails (cut short, wrong bytes, not
// a bundle) is dropped by the cache (trace `bundle` "reject") and logged, and
// the cached older version is opened later instead. A good one replaces the
// registered bundle of its name (the old one is unloaded) and, for
// "localization", the texts at once. This step never sets HasError; a
// download that failed because the cache could not be written (read-only,
// the disk full) sets HasStorageError, so the players are not sent to check
// their internet connection.
//
// LoadCachedAssetBundles opens every listed name that is not registered yet
// from the newest cached version, without any request; a damaged or missing
// version is replaced by the package's copy where the package has one
// (AssetBundleManager::OpenCachedBundle). A name with neither sets HasError
// (the caller shows its error panel and retries).
//
// Trace: `bundle` "measure" for every size query (bytes: the Content-Length).
// The manager (AssetBundleManager::Instance()) must exist. Main thread only.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "content/asset_bundle_loader.h"
#include "engine/bundle/hash128.h"
#include "engine/core/task.h"

namespace spl {

class AssetBundleBulkLoader {
 public:
  explicit AssetBundleBulkLoader(std::vector<std::string> assetBundleNames, int webRequestTimeout = 10);

  // The most a download of a bundle measured at `measured` bytes may bring.
  static std::uint64_t MaxBytesFor(std::uint64_t measured) { return measured + measured / 8 + (64 << 10); }

  engine::Task<> Init();
  engine::Task<> LoadRemoteAssetBundles();
  engine::Task<> LoadCachedAssetBundles();
  engine::Task<> Load();

  bool HasError() const { return hasError_; }
  // The last LoadRemoteAssetBundles could not write a download to the cache.
  bool HasStorageError() const { return hasStorageError_; }
  const std::string& SizeUnit() const { return sizeUnit_; }
  float Size() const { return size_; }
  float DownloadedSize() const;

  // What Init found to download: (name, hash) in list order.
  const std::vector<std::pair<std::string, engine::Hash128>>& PendingDownloads() const { return assetBundleInfos; }
  const std::vector<std::string>& Names() const { return assetBundleNames; }

 private:
  std::vector<std::string> assetBundleNames;
  std::vector<std::pair<std::string, engine::Hash128>> assetBundleInfos;
  std::vector<std::uint64_t> measuredBytes_;  // beside assetBundleInfos
  float bytesDivisor = 1000;
  std::uint64_t downloadedBytes = 0;
  std::unique_ptr<AssetBundleLoader> currentAssetBundleLoader;
  int webRequestTimeout_;
  bool hasError_ = false;
  bool hasStorageError_ = false;
  std::string sizeUnit_;
  float size_ = 0;
};

}  // namespace spl
