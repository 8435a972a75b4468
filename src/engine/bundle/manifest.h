// manifest.h — the catalogue of bundle versions: bundle name -> 128-bit hash.
//
// On a bundle store (the content server's folder, the shipped folder) the
// manifest is itself a bundle named "AssetBundles" holding one object named
// "AssetBundleManifest". That object is JSON:
//
//   {"bundles": {"categories": "3f0c…(32 hex digits)", "localization": "…"}}
//
// Names follow bundle_name.h; hashes are 32 hex digits (hash128.h). Other
// members at the top level are ignored, so the format can grow. Writing
// gives the names sorted and lower-case hex, so equal manifests give equal
// bytes.
//
//   auto manifest = engine::BundleManifest::FromBundle(*manifestBundle);
//   if (manifest) hash = manifest.Value().GetAssetBundleHash("quiz1");
//
// Bad input: malformed JSON, a missing "bundles" object, a bad name or a bad
// hash make `Parse` fail with a message naming the entry.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/bundle/bundle.h"
#include "engine/bundle/hash128.h"
#include "engine/storage/io_result.h"

namespace engine {

class BundleManifest {
 public:
  static constexpr const char* BUNDLE_NAME = "AssetBundles";
  static constexpr const char* OBJECT_NAME = "AssetBundleManifest";

  // The version of `name`, or nullopt when the manifest does not list it.
  std::optional<Hash128> GetAssetBundleHash(std::string_view name) const;
  // Every listed name, sorted.
  std::vector<std::string> GetAllAssetBundles() const;
  // Adds or replaces an entry; false (and no change) for an invalid name.
  bool SetAssetBundleHash(std::string_view name, Hash128 hash);
  std::size_t Size() const { return hashes_.size(); }

  std::string ToJson() const;
  static IoResult<BundleManifest> Parse(std::string_view json);

  // The manifest bundle's bytes (one object, OBJECT_NAME), reproducible.
  IoResult<std::string> ToBundleBytes() const;
  // Reads OBJECT_NAME from an opened manifest bundle.
  static IoResult<BundleManifest> FromBundle(const Bundle& bundle);

  friend bool operator==(const BundleManifest&, const BundleManifest&) = default;

 private:
  std::map<std::string, Hash128, std::less<>> hashes_;
};

}  // namespace engine
