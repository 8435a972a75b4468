// preference_store.h — the key-value preference store: strings and integers
// that the app keeps between runs, in one SQLite file.
//
//   auto store = engine::PreferenceStore::Open(dir / "preferences.sqlite");
//   if (!store) { engine::Log::Error(store.Error()); ... }
//   store.Value()->SetInt("hasAgreedToTerms", 1);
//   bool agreed = store.Value()->GetInt("hasAgreedToTerms", 0) != 0;
//
// Every write is its own committed transaction: when `Set...` or `Delete...`
// returns success, the value is in the file and survives the process being
// killed at any moment after (the database runs in WAL mode with full
// synchronous commits). Readers see a write at once; nothing is cached in
// memory. Another process holding the file is waited for (busy timeout of a
// few seconds) before a call gives up.
//
// A key holds either a string or an integer. Reading a key as the other type
// gives the fallback, as a missing key does. Keys and values are arbitrary
// byte strings; every one is bound as an SQL parameter, never spliced into
// SQL text.
//
// Failures: `Open` reports a file that cannot be created, cannot be
// written, or is not a (sound) store: it runs SQLite's quick check and wants
// the store's table in its shape; for those last cases it sets `*damaged`,
// so the caller may move the file aside. After that, reads that fail (disk error, file locked beyond the
// timeout) log a warning and return the fallback; writes return a status.
// Main thread only.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/storage/io_result.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class PreferenceStore {
 public:
  // Opens or creates the store file (its folder must exist).
  static IoResult<std::unique_ptr<PreferenceStore>> Open(const std::filesystem::path& file, bool* damaged = nullptr);
  // A store that lives only in memory (when no file can be opened).
  static std::unique_ptr<PreferenceStore> OpenInMemory();

  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  std::string GetString(std::string_view key, std::string_view fallback = {}) const;
  std::int64_t GetInt(std::string_view key, std::int64_t fallback = 0) const;
  IoStatus SetString(std::string_view key, std::string_view value);
  IoStatus SetInt(std::string_view key, std::int64_t value);

  // True when the key holds a value of either type.
  bool HasKey(std::string_view key) const;
  // Removing a missing key succeeds.
  IoStatus DeleteKey(std::string_view key);
  IoStatus DeleteAll();

  // The file, or ":memory:".
  const std::filesystem::path& Path() const { return path_; }

 private:
  PreferenceStore(sqlite3* db, std::filesystem::path path);
  IoStatus Prepare();
  // SQLite's own verdict on the last failure: the file is no database or a broken one.
  bool LastErrorIsDamage() const;
  IoStatus Run(sqlite3_stmt* stmt, const char* what);
  // Binds `key` to the statement's first parameter and steps it once.
  // Returns SQLITE_ROW, SQLITE_DONE or an error code.
  int Lookup(sqlite3_stmt* stmt, std::string_view key) const;

  sqlite3* db_ = nullptr;
  std::filesystem::path path_;
  sqlite3_stmt* get_ = nullptr;
  sqlite3_stmt* set_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
};

}  // namespace engine
