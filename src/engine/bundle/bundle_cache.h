// bundle_cache.h — the versioned bundle cache: bundle files by name and hash.
//
//   engine::BundleCache cache(engine::Folders::Cache() / "bundles",
//                             engine::SchemeBundleFetcher::MakeDefault());
//   auto r = co_await cache.FetchBundle(remoteUrl + "/quiz1", hash, progress);
//   if (!r.Ok()) engine::Log::Warning(r.error);
//   else bundles["quiz1"] = r.bundle;
//
// Layout on disk: <folder>/<bundle name>/<32 hex digits of the hash>. The
// file under a hash always holds exactly the bytes with that content hash:
// a download is written to a temporary file beside it (".part-…"), checked,
// flushed and only then renamed into place. A crash at any moment therefore
// never leaves a version that the cache reports; leftover temporary files
// are removed when the next cache object for the folder is created.
//
// The bundle name of a fetch is the URL's last path segment (bundle_name.h);
// a URL whose last segment is not a valid name fails before anything runs.
//
// FetchBundle(url, hash):
//   - the version is cached: it is opened; nothing is transferred.
//   - otherwise the URL is fetched, the bytes are checked (complete, of the
//     wanted hash, a bundle whose every object reads back whole within the
//     size limits — `Bundle::Verify` — and that the verifier accepts), stored
//     under the hash, every other version of the name is dropped (one
//     version per name), and the new one is opened. Any failure stores
//     nothing and leaves the cached versions as they were.
//   `limits` bound the transfer (bytes, time); over them it fails.
// FetchBundle(url, nullopt): always fetches, checks that the bytes are a
//   complete, readable bundle, and opens it without caching it (the file is
//   removed at once; the opened bundle keeps reading it until unloaded).
//   This is the "fresh copy" fetch of manifests. `hash` in the result tells
//   the version that came.
//
// Versions are listed oldest first (by the time they were stored). A cached
// file that no longer opens is dropped and reported as a failure, so the
// next fetch downloads it again.
//
// Storage: when the cache's own folder cannot be written (read-only, a file
// in its place, the disk full) the result says `storageError`, so callers
// can tell the players what failed instead of blaming the network.
//
// One cache object per folder; the object must outlive its fetch tasks.
// Main thread only.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/bundle/bundle.h"
#include "engine/bundle/bundle_fetcher.h"
#include "engine/bundle/hash128.h"
#include "engine/core/task.h"
#include "engine/storage/io_result.h"

namespace engine {

struct BundleFetchResult {
  std::shared_ptr<Bundle> bundle;  // null on failure
  bool networkError = false;       // fetch failed below HTTP, or the bytes were bad
  bool httpError = false;          // the server answered with a status >= 400
  bool storageError = false;       // the cache folder could not be written (also a network error)
  long status = 0;
  std::string error;               // for the log; empty on success
  std::uint64_t downloadedBytes = 0;  // bytes transferred (0 when served from the cache)
  Hash128 hash;                    // the version that was opened
  bool fromCache = false;

  bool Ok() const { return bundle != nullptr; }
};

class BundleCache {
 public:
  BundleCache(std::filesystem::path folder, std::shared_ptr<BundleFetcher> fetcher);

  const std::filesystem::path& Folder() const { return folder_; }

  // What the owner checks in a new version beyond `Bundle::Verify` (that
  // it holds what its name promises); an error rejects it like a wrong
  // hash. Applies to every store, download or import, from then on.
  using Verifier = std::function<IoStatus(const std::string& name, const Bundle& bundle)>;
  void SetVerifier(Verifier verifier) { verifier_ = std::move(verifier); }

  // The cached versions of `name`, oldest first (empty for an unknown or
  // invalid name).
  std::vector<Hash128> GetCachedVersions(std::string_view name) const;
  bool IsVersionCached(std::string_view name, Hash128 hash) const;
  // The file of a cached version (nullopt when not cached).
  std::optional<std::filesystem::path> PathOf(std::string_view name, Hash128 hash) const;

  // Each returns true when the version(s) are gone afterwards.
  bool ClearCachedVersion(std::string_view name, Hash128 hash);
  bool ClearOtherCachedVersions(std::string_view name, Hash128 keep);
  bool ClearAllCachedVersions(std::string_view name);

  // Opens a cached version without any fetch.
  IoResult<std::shared_ptr<Bundle>> OpenCached(std::string_view name, Hash128 hash);

  // See above. `progress`, if given, follows the transfer.
  Task<BundleFetchResult> FetchBundle(std::string url, std::optional<Hash128> hash,
                                      std::shared_ptr<FetchProgress> progress = nullptr, FetchLimits limits = {});

  // Copies a local bundle file into the cache at once (blocking), checked as
  // a download is (against `expected` when given) and keeping one version.
  // Returns the stored hash. `storageError`, when given, is set when the
  // cache folder could not be written.
  IoResult<Hash128> Import(std::string_view name, const std::filesystem::path& source,
                           std::optional<Hash128> expected = std::nullopt, bool* storageError = nullptr);

 private:
  struct Stored {
    Hash128 hash;
    std::uint64_t bytes = 0;
  };
  std::filesystem::path NameFolder(std::string_view name) const { return folder_ / std::string(name); }
  // Checks a finished temporary file and moves it into place.
  IoResult<Stored> Store(const std::string& name, const std::filesystem::path& temp,
                         std::optional<Hash128> expected, bool* storageError);
  // Bundle::Verify and the verifier, on an opened new version.
  IoStatus Check(const std::string& name, const Bundle& bundle) const;
  void DropOthersAfterStore(const std::string& name, const Stored& stored);
  void RemoveLeftovers();

  std::filesystem::path folder_;
  std::shared_ptr<BundleFetcher> fetcher_;
  Verifier verifier_;
};

}  // namespace engine
