// preferences.h — the app's one preference store, shared by the whole run.
//
//   engine::Preferences::Store().SetString("StartingPlayer.db", "3,17");
//
// `Store()` opens "preferences.sqlite" in `Folders::PersistentData()` on
// first use (creating the folder).
//   - A damaged file (not a database, failing SQLite's check, a table of
//     another shape) is moved aside to "preferences.sqlite.damaged-<UTC time>"
//     (kept for inspection) and a fresh store is made: `Problem()` is Reset.
//   - A folder or file that cannot be written (read-only, a file in the way,
//     the disk full) leaves the run with a store in memory, so the app still
//     works and forgets on exit: `Problem()` is Unwritable.
// The app shows the problem to the players once (`TakeProblem`).
// `Open` points the shared store at another file (tests, tools); `Close`
// drops it, so the next `Store()` opens the default file again.
#pragma once
#include <filesystem>
#include <string>

#include "engine/storage/io_result.h"
#include "engine/storage/preference_store.h"

namespace engine {

struct PreferencesProblem {
  enum Kind { None, Reset, Unwritable };
  Kind kind = None;
  std::filesystem::path folder;    // the store's folder
  std::filesystem::path keptCopy;  // Reset: where the damaged file lies now
  std::string detail;              // for the log
};

class Preferences {
 public:
  static constexpr const char* FILE_NAME = "preferences.sqlite";

  static PreferenceStore& Store();
  // Opens `file` as the shared store. On failure the previous store stays.
  static IoStatus Open(const std::filesystem::path& file);
  // A shared store that lives in memory only (tools, fuzzing).
  static void OpenInMemory();
  static void Close();

  // What opening the shared store ran into (kind None when nothing).
  static const PreferencesProblem& Problem();
  // The same, and forgets it: for the one notice to the players.
  static PreferencesProblem TakeProblem();
};

}  // namespace engine
