// file_io.h — whole-file reads and crash-safe whole-file writes.
//
//   if (auto s = engine::WriteFileAtomic(dir / "StartingPlayer.db", bytes); !s)
//     engine::Log::Warning(s.Error());
//
// `WriteFileAtomic` never leaves a half-written file under the final name:
// it writes a temporary file in the same folder (so the rename cannot cross
// file systems), flushes it to disk (fsync), renames it over the target and
// flushes the folder, so the rename itself survives a power cut. A reader
// sees either the old content or the new one. If anything fails, the
// temporary file is removed and the old content stays.
//
// Written files are private to the user (mode 0600): they live in the app's
// own folders. Paths are taken as they come; callers that build a path from
// outside input check the name first (see the bundle cache).
#pragma once
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/storage/io_result.h"

namespace engine {

// The whole file as bytes. Fails if it is missing, unreadable, not a
// regular file, or larger than `maxBytes`.
IoResult<std::string> ReadWholeFile(const std::filesystem::path& path,
                                    std::size_t maxBytes = std::size_t(1) << 31);

// Replaces (or creates) `path` with `bytes`, atomically and durably (above).
// The folder must exist.
IoStatus WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes);

// Creates a new empty file with a unique name "<prefix>XXXXXX" in `folder`
// (exclusive create, mode 0600) and returns its path. For downloads that
// are renamed into place once verified.
IoResult<std::filesystem::path> CreateTempFileIn(const std::filesystem::path& folder,
                                                 std::string_view prefix);

// Flushes a file's data, or a folder's entries, to disk.
IoStatus SyncFile(const std::filesystem::path& path);
IoStatus SyncFolder(const std::filesystem::path& folder);

// Moves a finished file into place: fsync(from), rename(from, to) (replacing
// `to`), fsync of the target folder. Both must be on the same file system.
IoStatus RenameDurably(const std::filesystem::path& from, const std::filesystem::path& to);

// Removes a file if it exists; true when it is gone afterwards.
bool RemoveFileIfPresent(const std::filesystem::path& path);

}  // namespace engine
