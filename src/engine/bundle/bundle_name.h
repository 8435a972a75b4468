// bundle_name.h — what may be a bundle name, and the name in a bundle URL.
//
// Bundle names become file and folder names in the cache, so only a safe set
// is allowed: 1 to 128 characters of A-Z a-z 0-9 '.' '_' '-', not starting
// with '.'. ("localization", "quiz1", "AssetBundles" are fine; "../x",
// "a/b", "" are not.)
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace engine {

bool IsValidBundleName(std::string_view name);

// The bundle name of a URL or path: its last path segment, with any query
// ("?...") or fragment ("#...") removed. nullopt when that is not a valid
// bundle name. "https://host/Android/quiz1?x=1" -> "quiz1".
std::optional<std::string> BundleNameFromUrl(std::string_view url);

}  // namespace engine
