// bundle_writer.h — builds content bundles, byte for byte reproducibly.
//
//   std::vector<engine::BundleEntry> entries = {
//       {"StartingPlayer.db", dbBytes},
//       {"Assets/Data/Content/StartingPlayer/Questions/3.mp3", clip}};
//   auto bytes = engine::WriteBundle(entries);         // or WriteBundleFile
//
// The same entries always give the same bytes (and so the same content
// hash), whatever the order they are given in, the time of day or the time
// zone:
//   - entries are written sorted by name (byte order),
//   - every entry carries the fixed time 1980-01-01 00:00 and fixed
//     attributes (a regular file, mode 0644),
//   - pictures and audio (already compressed) are stored as they are; every
//     other kind is deflated at level 9.
// The bytes depend only on the entries and on the libzip and zlib versions
// that write them.
//
// Names must be relative paths with '/' between folders: not empty, no
// leading or trailing '/', no "." or ".." parts, no backslash, no NUL, at
// most 1024 bytes, each name once. Anything else fails, naming the entry.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "engine/storage/io_result.h"

namespace engine {

struct BundleEntry {
  std::string name;   // path inside the bundle
  std::string bytes;  // the object's content
};

IoResult<std::string> WriteBundle(std::vector<BundleEntry> entries);
// Writes the bundle with WriteFileAtomic (storage/file_io.h).
IoStatus WriteBundleFile(const std::filesystem::path& file, std::vector<BundleEntry> entries);

// Whether `name` is acceptable as an object name (rules above).
bool IsValidObjectName(std::string_view name);

}  // namespace engine
