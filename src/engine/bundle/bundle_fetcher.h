// bundle_fetcher.h — how the bundle cache gets the bytes of a URL.
//
// The cache does not talk to the network itself; it asks a `BundleFetcher`
// to copy a URL into a file, and then checks and files what arrived. Any
// transport can be plugged in by implementing `Fetch`:
//
//   class MyFetcher : public engine::BundleFetcher {
//     engine::Task<engine::FetchResult> Fetch(std::string url, std::filesystem::path dest,
//                                             std::shared_ptr<engine::FetchProgress> progress,
//                                             engine::FetchLimits limits) override;
//   };
//
// The contract of `Fetch`:
//   - write the body of `url` to `dest` (the file exists, empty; truncate
//     and overwrite it); the caller owns the file and deletes it on failure;
//   - keep `progress->bytes` at the count received so far (read every frame
//     for progress bars) and set `progress->total` when the size is known;
//   - never block a frame for long: wait with the task waits (core/task.h);
//   - when the task is destroyed mid-transfer (cancelled), stop the transfer
//     and release everything; the caller removes the file;
//   - keep to `limits`: a body longer than `maxBytes` (announced or while
//     it arrives) fails as a network error, and so does a transfer that
//     outlasts `timeoutSeconds` (when set; else the fetcher's own);
//   - report in the result: network failure (no connection, time-out, body
//     cut short, over the limit), HTTP failure (status >= 400), a storage
//     failure (`dest` could not be written: disk full, read-only), the
//     status, the error text for the log, the byte count, and the announced
//     length if there was one.
//
// Implementations here: FileBundleFetcher (file:// URLs and plain paths),
// HttpBundleFetcher (http, https; libcurl), and SchemeBundleFetcher, which
// hands each URL to the fetcher registered for its scheme. The app's network
// client can replace the http one by registering its own fetcher for
// "http" and "https".
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/task.h"

namespace engine {

struct FetchProgress {
  std::uint64_t bytes = 0;                // received so far
  std::optional<std::uint64_t> total;     // announced length, once known
};

struct FetchLimits {
  std::optional<std::uint64_t> maxBytes;  // unset: no limit
  double timeoutSeconds = 0;              // <= 0: the fetcher's own
};

struct FetchResult {
  bool networkError = false;  // no connection, time-out, transfer cut short, unreadable file
  bool storageError = false;  // the destination could not be written (also a network error)
  bool httpError = false;     // an HTTP status of 400 or more
  long status = 0;            // the HTTP status (0 when there was none)
  std::string error;          // what went wrong, for the log (empty on success)
  std::uint64_t bytes = 0;    // bytes written to the file
  std::optional<std::uint64_t> expectedBytes;  // the announced length, if any

  bool Ok() const { return !networkError && !httpError; }
};

class BundleFetcher {
 public:
  virtual ~BundleFetcher() = default;
  virtual Task<FetchResult> Fetch(std::string url, std::filesystem::path dest,
                                  std::shared_ptr<FetchProgress> progress, FetchLimits limits) = 0;
};

// The URL's scheme in lower case ("http", "file"); empty for a plain path.
std::string UrlScheme(std::string_view url);

}  // namespace engine
