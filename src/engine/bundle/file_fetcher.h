// file_fetcher.h — BundleFetcher for local files: "file:///abs/path",
// "file://localhost/abs/path" and plain paths ("/abs/path", "rel/path").
//
// Used to seed the cache from the bundle store shipped in the app package.
// The copy runs in slices of a few milliseconds per frame. Percent escapes in
// file URLs are decoded; a file URL naming another host is refused. A
// missing or unreadable file is a network-level failure (as a failed
// download would be), with the error text naming the path.
#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "engine/bundle/bundle_fetcher.h"

namespace engine {

class FileBundleFetcher : public BundleFetcher {
 public:
  Task<FetchResult> Fetch(std::string url, std::filesystem::path dest,
                          std::shared_ptr<FetchProgress> progress, FetchLimits limits) override;

  // The local path a file URL or plain path names; nullopt if it names
  // another host or is malformed.
  static std::optional<std::filesystem::path> PathOfUrl(std::string_view url);
};

}  // namespace engine
