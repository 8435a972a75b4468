/*
 * Extracts a URL's scheme in lower case, giving an empty string when the text before the first
 * colon is not a valid scheme.
 */
#include "engine/bundle/bundle_fetcher.h"

namespace engine {

std::string UrlScheme(std::string_view url) {
  const auto colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return {};
  std::string scheme;
  for (std::size_t i = 0; i < colon; ++i) {
    char c = url[i];
    const bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    // Digits and signs may not come first.
    if (!alpha && !(i > 0 && other)) return {};
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    scheme.push_back(c);
  }
  return scheme;
}

}  // namespace engine
