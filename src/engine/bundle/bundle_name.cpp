/*
 * Decides which names may become cache file and folder names, and takes such a name from the end
 * of a URL.
 */
#include "engine/bundle/bundle_name.h"

namespace engine {

bool IsValidBundleName(std::string_view name) {
  if (name.empty() || name.size() > 128 || name.front() == '.') return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                    c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

std::optional<std::string> BundleNameFromUrl(std::string_view url) {
  // Cut first, so that a slash inside a query, as in "quiz1?p=a/b", is not taken for the last one.
  const auto cut = url.find_first_of("?#");
  if (cut != std::string_view::npos) url = url.substr(0, cut);
  const auto slash = url.rfind('/');
  const std::string_view last = slash == std::string_view::npos ? url : url.substr(slash + 1);
  if (!IsValidBundleName(last)) return std::nullopt;
  return std::string(last);
}

}  // namespace engine
