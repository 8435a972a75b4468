/*
 * Keeps one store and one problem record for the whole process, which the Preferences functions
 * share without a lock. The first Store() call runs the opening sequence: make the folder, open
 * the file, on damage rename it and open a new one, and settle for memory if there is still no
 * store. Later calls return the same object until Open, OpenInMemory or Close replaces or drops
 * it, so a reference from Store() must not be kept across those calls.
 */
#include "engine/storage/preferences.h"

#include <ctime>
#include <memory>
#include <system_error>
#include <utility>

#include "engine/core/log.h"
#include "engine/storage/folders.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

std::unique_ptr<PreferenceStore> shared;
PreferencesProblem problem;

// "<file>.damaged-20250102-131415", with a number added if that is taken.
fs::path KeptName(const fs::path& file) {
  char stamp[32] = "unknown";
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  if (gmtime_r(&now, &utc)) std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  fs::path kept = file.string() + ".damaged-" + stamp;
  std::error_code ec;
  // An error from exists() reads as "not there", so it ends the search with the current name.
  for (int n = 2; fs::exists(kept, ec) && n < 100; ++n) kept = file.string() + ".damaged-" + stamp + "-" + std::to_string(n);
  return kept;
}

// Moves the store file and its WAL companions aside; false when that fails.
bool MoveAside(const fs::path& file, const fs::path& kept) {
  std::error_code ec;
  fs::rename(file, kept, ec);
  if (ec) return false;
  // SQLite finds a WAL by the database's name plus suffix, so the companions must follow the file
  // to its new name and not stay beside the fresh one.
  for (const char* suffix : {"-wal", "-shm"}) {
    const fs::path companion = file.string() + suffix;
    if (fs::exists(companion, ec)) fs::rename(companion, kept.string() + suffix, ec);
  }
  return true;
}

}  // namespace

PreferenceStore& Preferences::Store() {
  if (shared) return *shared;
  const fs::path folder = Folders::PersistentData();
  const fs::path file = folder / FILE_NAME;
  problem = {PreferencesProblem::None, folder, {}, {}};
  IoStatus status = EnsureFolder(folder);
  if (status) {
    bool damaged = false;
    auto opened = PreferenceStore::Open(file, &damaged);
    if (!opened && damaged) {
      const fs::path kept = KeptName(file);
      if (MoveAside(file, kept)) {
        Log::Error(opened.Error() + "; it was moved to " + kept.string() + " and a fresh store begins");
        problem.kind = PreferencesProblem::Reset;
        problem.keptCopy = kept;
        problem.detail = opened.Error();
        // Passes no damage flag, so there is one retry at most. If it fails too, the block below
        // turns Reset into Unwritable, while keptCopy still names the moved file.
        opened = PreferenceStore::Open(file);
      }
    }
    // When the move failed, `opened` still carries the first error, and that becomes the status.
    if (opened) shared = std::move(opened).Value();
    else status = IoError{opened.Error()};
  }
  if (!shared) {
    Log::Error(status.Error() + "; preferences are kept in memory for this run");
    problem.kind = PreferencesProblem::Unwritable;
    problem.detail = status.Error();
    shared = PreferenceStore::OpenInMemory();
  }
  return *shared;
}

IoStatus Preferences::Open(const std::filesystem::path& file) {
  auto opened = PreferenceStore::Open(file);
  if (!opened) return IoError{opened.Error()};
  shared = std::move(opened).Value();
  problem = {};
  return {};
}

void Preferences::OpenInMemory() {
  shared = PreferenceStore::OpenInMemory();
  problem = {};
}

void Preferences::Close() {
  shared.reset();
  problem = {};
}

const PreferencesProblem& Preferences::Problem() { return problem; }

PreferencesProblem Preferences::TakeProblem() { return std::exchange(problem, PreferencesProblem{}); }

}  // namespace engine
