// asset_bundle_manifest_loader.h — fetches and opens a manifest bundle.
//
//   AssetBundleManifestLoader loader(cache, remoteUrl + "/AssetBundles");
//   co_await loader.Load();
//   if (auto* m = loader.Manifest()) hash = m->GetAssetBundleHash("knowit");
//   loader.Unload();
//
// The manifest is always fetched fresh (never from the cache): it is what
// tells which versions are current. A network or HTTP failure, a bundle that
// does not open, or one without a readable "AssetBundleManifest" object
// leaves `Manifest()` null; the reason is logged. `limits` bound the fetch
// (a manifest is a few KB: `MAX_BYTES`; the time, so that a stalled server
// leaves the players with their cached content instead of a frozen screen).
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/bundle/bundle_cache.h"
#include "engine/bundle/manifest.h"
#include "engine/core/task.h"

namespace spl {

class AssetBundleManifestLoader {
 public:
  static constexpr std::uint64_t MAX_BYTES = 1 << 20;

  AssetBundleManifestLoader(engine::BundleCache& cache, std::string url, engine::FetchLimits limits = {MAX_BYTES, 0});

  engine::Task<> Load();
  void Unload();

  const engine::BundleManifest* Manifest() const { return manifest_ ? &*manifest_ : nullptr; }

  std::string url;

 private:
  engine::BundleCache& cache_;
  engine::FetchLimits limits_;
  std::shared_ptr<engine::Bundle> assetBundle;
  std::optional<engine::BundleManifest> manifest_;
};

}  // namespace spl
