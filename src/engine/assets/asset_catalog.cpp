/*
 * Turns catalog JSON into a read-only table from address to relative path and answers lookups from
 * it. Load reads the whole file and hands the text to Parse, which stops at the first problem. The
 * table is returned only after every entry has passed, so a caller gets a complete catalog or a
 * null one with a message.
 */
#include "engine/assets/asset_catalog.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace engine {
namespace {

// A path that stays below the root: relative, no "..", not empty.
bool IsContained(const std::string& rel) {
  if (rel.empty()) return false;
  const std::filesystem::path p(rel);
  // On Windows "C:x" has a root name and "/x" a root directory, yet neither is absolute, so
  // is_absolute alone would let them through.
  if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
  // Whole parts are compared: "a/../b" is refused although it ends up inside, while "a..b" passes.
  for (const auto& part : p)
    if (part == "..") return false;
  return true;
}

}  // namespace

CatalogLoad AssetCatalog::Load(const std::filesystem::path& path, std::filesystem::path root) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {nullptr, path.string() + ": cannot read the asset catalog"};
  std::ostringstream text;
  text << in.rdbuf();
  if (root.empty()) root = path.parent_path();
  return Parse(text.str(), std::move(root), path.string());
}

CatalogLoad AssetCatalog::Parse(std::string_view json, std::filesystem::path root,
                                std::string_view source) {
  const std::string where(source);
  // With exceptions off, malformed text comes back as a discarded value instead of throwing.
  const nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return {nullptr, where + ": not a JSON object"};
  const auto version = doc.find("version");
  if (version == doc.end() || !version->is_number_integer() || version->get<int>() != 1)
    return {nullptr, where + ": \"version\" must be 1"};
  const auto assets = doc.find("assets");
  if (assets == doc.end() || !assets->is_object())
    return {nullptr, where + ": \"assets\" must be an object"};

  auto catalog = std::shared_ptr<AssetCatalog>(new AssetCatalog());
  catalog->root_ = std::move(root);
  for (const auto& [address, value] : assets->items()) {
    if (address.empty()) return {nullptr, where + ": an asset has an empty address"};
    if (!value.is_string())
      return {nullptr, where + ": asset \"" + address + "\": the path must be a string"};
    const std::string rel = value.get<std::string>();
    if (!IsContained(rel))
      return {nullptr, where + ": asset \"" + address + "\": path \"" + rel +
                           "\" must be relative and stay inside the root folder"};
    catalog->entries_.emplace(address, rel);
  }
  return {std::move(catalog), {}};
}

// Looks only at the table, not the disk: the returned path may name a file that does not exist.
std::optional<std::filesystem::path> AssetCatalog::Resolve(std::string_view address) const {
  const auto it = entries_.find(address);
  if (it == entries_.end()) return std::nullopt;
  return root_ / it->second;
}

}  // namespace engine
