// asset_bundle_loader.h — opens one bundle version, downloading it if needed.
//
//   AssetBundleLoader loader(cache, remoteUrl + "/knowit", hash);
//   co_await loader.Load();
//   if (loader.AssetBundle()) ...;            // none after a failure
//
// The URL's last path segment is the bundle name under which the cache files
// the version. When the cache holds that version it is opened without a
// transfer; otherwise it is downloaded, checked against `hash` (complete, the
// wanted content hash, a readable bundle), stored and opened. A download that
// fails the check is never stored or opened: the cache drops it and writes
// the trace event `bundle` with action "reject"; the loader logs the reason.
//
// `DownloadedBytes` is live while the transfer runs (for progress bars) and
// afterwards the byte count the transfer reported (0 when the cache served it).
// `maxBytes` bounds the download (the measured size and a margin); a longer
// one fails. `StorageError()` tells a failure to write the cache apart.
// The cache must outlive the loader. Main thread only.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/bundle/bundle_cache.h"
#include "engine/bundle/hash128.h"
#include "engine/core/task.h"

namespace spl {

class AssetBundleLoader {
 public:
  AssetBundleLoader(engine::BundleCache& cache, std::string url, engine::Hash128 hash,
                    std::optional<std::uint64_t> maxBytes = std::nullopt);

  engine::Task<> Load();
  // Unloads the opened bundle, if any.
  void Unload();

  const std::shared_ptr<engine::Bundle>& AssetBundle() const { return assetBundle_; }
  std::uint64_t DownloadedBytes() const;
  const std::string& Url() const { return url; }
  // The failure's text for the log, empty after success.
  const std::string& Error() const { return error_; }
  bool StorageError() const { return storageError_; }

  std::string url;
  engine::Hash128 hash;

 private:
  engine::BundleCache& cache_;
  std::shared_ptr<engine::FetchProgress> request;  // present while the fetch runs
  std::uint64_t downloadedBytes = 0;
  std::shared_ptr<engine::Bundle> assetBundle_;
  std::string error_;
  std::optional<std::uint64_t> maxBytes_;
  bool storageError_ = false;
};

}  // namespace spl
