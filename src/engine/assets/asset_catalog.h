// asset_catalog.h — where each asset address lives on disk.
//
// Assets are asked for by address ("Audio/Click", "Voice/Greeting/Morning"),
// never by path. The catalog maps addresses to files below one root folder.
// Its file, written by the content builder into the packaged data folder, is
// JSON:
//
//   {
//     "version": 1,
//     "assets": {
//       "Audio/Click":  "audio/click.mp3",
//       "Maps/World":   "pictures/world.png"
//     }
//   }
//
// - "version" must be 1.
// - Addresses are non-empty strings, matched exactly (case-sensitive).
// - Paths are relative to the root folder (by default the folder that holds
//   the catalog file), with "/" between parts. Absolute paths and paths with
//   ".." parts are rejected: a catalog cannot point outside its root.
// - What kind of asset an address is follows from who loads it (a clip
//   reference decodes audio, a picture reference decodes a picture).
//
// Bad input: an unreadable file, bad JSON, a wrong version or a bad entry
// fails the whole load with a message naming the file and the entry.
#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class AssetCatalog;

struct CatalogLoad {
  std::shared_ptr<const AssetCatalog> catalog;
  std::string error;
  explicit operator bool() const { return catalog != nullptr; }
};

class AssetCatalog {
 public:
  // Reads the catalog file at `path`; paths resolve below `root`, or below
  // the file's own folder when `root` is empty.
  static CatalogLoad Load(const std::filesystem::path& path, std::filesystem::path root = {});
  // Parses catalog JSON; `source` names it in messages.
  static CatalogLoad Parse(std::string_view json, std::filesystem::path root,
                           std::string_view source = "catalog");

  // The file of `address` (root / relative path); empty if unknown.
  std::optional<std::filesystem::path> Resolve(std::string_view address) const;
  bool Contains(std::string_view address) const {
    return entries_.count(std::string(address)) != 0;
  }
  std::size_t Size() const { return entries_.size(); }
  const std::filesystem::path& Root() const { return root_; }

 private:
  AssetCatalog() = default;
  std::filesystem::path root_;
  std::map<std::string, std::string, std::less<>> entries_;
};

}  // namespace engine
