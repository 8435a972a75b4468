/*
 * Turns a request path into a file in two passes: the text is checked without touching the disk,
 * then the file system resolves it and the result is compared with the root, which Open made
 * canonical for that comparison.
 */
#include "server/content_folder.h"

#include <algorithm>
#include <system_error>

#include "server/text_checks.h"

namespace spl::server {

std::optional<ContentFolder> ContentFolder::Open(const std::filesystem::path& root,
                                                 std::string* error) {
  std::error_code ec;
  std::filesystem::path canonical = std::filesystem::canonical(root, ec);
  if (ec || !std::filesystem::is_directory(canonical, ec)) {
    if (error != nullptr) *error = "content folder not found: " + root.string();
    return std::nullopt;
  }
  return ContentFolder(canonical);
}

std::optional<std::filesystem::path> ContentFolder::Resolve(std::string_view relative) const {
  if (relative.empty() || relative.size() > 1024 || !IsValidUtf8(relative)) return std::nullopt;
  std::string_view rest = relative;
  while (true) {
    std::size_t slash = rest.find('/');
    std::string_view segment = rest.substr(0, slash);
    // A trailing slash also ends here: "a/" yields "a", then an empty segment.
    if (segment.empty() || segment == "." || segment == "..") return std::nullopt;
    for (char c : segment) {
      // Where char is signed, the bytes of a multi-byte UTF-8 character are negative; without the
      // cast they would count as control characters.
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || c == '\\') return std::nullopt;
    }
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  std::error_code ec;
  std::filesystem::path file = std::filesystem::canonical(root_ / std::string(relative), ec);
  if (ec) return std::nullopt;
  // Symbolic links may point anywhere; only what ends up inside counts.
  auto [rootEnd, fileAt] = std::mismatch(root_.begin(), root_.end(), file.begin(), file.end());
  // Whole components are compared, so under root /srv/c the file /srv/c2/x differs at "c2" and is
  // refused.
  if (rootEnd != root_.end() || fileAt == file.end()) return std::nullopt;
  if (!std::filesystem::is_regular_file(file, ec) || ec) return std::nullopt;
  return file;
}

}  // namespace spl::server
