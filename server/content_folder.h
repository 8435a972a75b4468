// content_folder.h — the content-server folder, served read-only under /content.
//
// The folder holds one subfolder per platform ("Android") with the bundle
// files and the manifest bundle "AssetBundles". A request path is mapped to
// a file only when it stays inside the folder: every segment must be a plain
// name (no empty segment, ".", "..", backslash or control character), and
// the file, with every symbolic link resolved, must still lie below the
// folder and be a regular file. Everything else is "not found".
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace spl::server {

class ContentFolder {
 public:
  // Nullopt (with `*error`) when the folder does not exist.
  static std::optional<ContentFolder> Open(const std::filesystem::path& root, std::string* error);

  // The file for a decoded request path below the mount point (for example
  // "Android/AssetBundles"), or nullopt.
  std::optional<std::filesystem::path> Resolve(std::string_view relative) const;

  const std::filesystem::path& Root() const { return root_; }

 private:
  explicit ContentFolder(std::filesystem::path root) : root_(std::move(root)) {}
  std::filesystem::path root_;  // canonical
};

}  // namespace spl::server
