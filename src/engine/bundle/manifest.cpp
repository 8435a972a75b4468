/*
 * Keeps a sorted map from bundle name to hash and moves it between JSON text and a bundle. Both
 * ways of adding an entry check the name first, so the map holds valid names only. Packing wraps
 * the JSON as the single object of a bundle, and reading reverses this: find the object, load it,
 * parse its bytes.
 */
#include "engine/bundle/manifest.h"

#include <nlohmann/json.hpp>

#include "engine/bundle/bundle_name.h"
#include "engine/bundle/bundle_writer.h"

namespace engine {

std::optional<Hash128> BundleManifest::GetAssetBundleHash(std::string_view name) const {
  // The map's transparent comparator allows the lookup without building a std::string.
  auto it = hashes_.find(name);
  if (it == hashes_.end()) return std::nullopt;
  return it->second;
}

std::vector<std::string> BundleManifest::GetAllAssetBundles() const {
  std::vector<std::string> names;
  names.reserve(hashes_.size());
  for (const auto& [name, hash] : hashes_) names.push_back(name);
  return names;
}

bool BundleManifest::SetAssetBundleHash(std::string_view name, Hash128 hash) {
  if (!IsValidBundleName(name)) return false;
  hashes_.insert_or_assign(std::string(name), hash);
  return true;
}

std::string BundleManifest::ToJson() const {
  nlohmann::json bundles = nlohmann::json::object();
  // Both the map and the JSON object order their keys, so the order of insertion never shows in
  // the output.
  for (const auto& [name, hash] : hashes_) bundles[name] = hash.ToString();
  return nlohmann::json{{"bundles", std::move(bundles)}}.dump(1, '\t') + "\n";
}

IoResult<BundleManifest> BundleManifest::Parse(std::string_view json) {
  // The false turns exceptions off, so malformed text comes back as a discarded value.
  const auto doc = nlohmann::json::parse(json, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return IoError{"manifest: not a JSON object"};
  const auto bundles = doc.find("bundles");
  if (bundles == doc.end() || !bundles->is_object()) return IoError{"manifest: \"bundles\" must be an object"};
  BundleManifest manifest;
  for (const auto& [name, value] : bundles->items()) {
    if (!IsValidBundleName(name)) return IoError{"manifest: bad bundle name \"" + name + "\""};
    std::optional<Hash128> hash;
    // A value that is not a string leaves `hash` empty and so ends in the same error as bad hex.
    if (value.is_string()) hash = Hash128::Parse(value.get_ref<const std::string&>());
    if (!hash) return IoError{"manifest: bundle \"" + name + "\": the hash must be 32 hex digits"};
    // Keys in a parsed JSON object are unique, so emplace cannot meet an existing name.
    manifest.hashes_.emplace(name, *hash);
  }
  return manifest;
}

IoResult<std::string> BundleManifest::ToBundleBytes() const { return WriteBundle({{OBJECT_NAME, ToJson()}}); }

IoResult<BundleManifest> BundleManifest::FromBundle(const Bundle& bundle) {
  if (!bundle.Contains(OBJECT_NAME, BundleObjectKind::Manifest))
    return IoError{"bundle " + bundle.Name() + ": no object " + OBJECT_NAME};
  auto object = bundle.LoadObject(OBJECT_NAME);
  if (!object) return IoError{object.Error()};
  auto manifest = Parse(object.Value().bytes);
  // Parse does not know where its text came from, so the bundle's name is added here.
  if (!manifest) return IoError{"bundle " + bundle.Name() + ": " + manifest.Error()};
  return manifest;
}

}  // namespace engine
