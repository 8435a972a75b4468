// preferences.h — the app's one preference store, shared by the whole run.
//
//   engine::Preferences::Store().SetString("StartingPlayer.db", "3,17");
//
// `Store()` opens "preferences.sqlite" in `Folders::PersistentData()` on
// first use (creating the folder). If that fails — a read-only home, a file
// that is not a database — the error is logged and the run goes on with a
// store in memory, so the app still works and simply forgets on exit.
// `Open` points the shared store at another file (tests, tools); `Close`
// drops it, so the next `Store()` opens the default file again.
#pragma once
#include <filesystem>

#include "engine/storage/io_result.h"
#include "engine/storage/preference_store.h"

namespace engine {

class Preferences {
 public:
  static constexpr const char* FILE_NAME = "preferences.sqlite";

  static PreferenceStore& Store();
  // Opens `file` as the shared store. On failure the previous store stays.
  static IoStatus Open(const std::filesystem::path& file);
  // A shared store that lives in memory only (tools, fuzzing).
  static void OpenInMemory();
  static void Close();
};

}  // namespace engine
