// folders.h — where the app finds its packaged data and keeps its own files.
//
// Three folders:
//   PackagedData()    read-only data that ships with the app (configuration,
//                     the shipped bundle store "AssetBundles/"). The first
//                     folder that exists of: "<exe dir>/data" (the build
//                     tree), "<exe dir>/../share/spielleiter" (an installed
//                     tree, under whatever prefix), the source tree's "data/"
//                     (a development binary elsewhere).
//   PersistentData()  the app's private, persistent files: the preference
//                     store, the question databases copied out of bundles.
//   Cache()           files that can be rebuilt: the versioned bundle cache.
//
// Where the writable folders are, first match wins:
//   1. a setter below (the command line's --data-dir / --cache-dir use these),
//   2. the environment: SPIELLEITER_DATA_DIR, SPIELLEITER_CACHE_DIR,
//   3. XDG on Linux: $XDG_DATA_HOME/spielleiter, $XDG_CACHE_HOME/spielleiter,
//      falling back to ~/.local/share/spielleiter and ~/.cache/spielleiter
//      (a relative XDG value is ignored, as the XDG rules say),
//   4. with no usable HOME either: "./spielleiter-data", "./spielleiter-cache".
// The packaged folder is only moved by `SetPackagedDataDir`.
//
// The getters only compute paths; nothing is created. Code that writes calls
// `EnsureFolder` first (the preference store and the bundle cache do).
// Main thread only, like everything else.
#pragma once
#include <filesystem>

#include "engine/storage/io_result.h"

namespace engine {

class Folders {
 public:
  static std::filesystem::path PackagedData();
  static std::filesystem::path PersistentData();
  static std::filesystem::path Cache();

  // Overrides; an empty path removes the override.
  static void SetPackagedDataDir(const std::filesystem::path& dir);
  static void SetPersistentDataDir(const std::filesystem::path& dir);
  static void SetCacheDir(const std::filesystem::path& dir);
  // Removes every override (tests).
  static void ResetOverrides();

  // The folder of the running binary (empty if it cannot be found).
  static std::filesystem::path ExecutableDir();
};

// Creates `dir` and its parents if they are missing. Fails when the path
// exists as something other than a folder or cannot be created.
IoStatus EnsureFolder(const std::filesystem::path& dir);

}  // namespace engine
