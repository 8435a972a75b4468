/*
 * Keeps preferences as key/value rows in one SQLite table, reached through four statements that
 * are prepared once and reused. Opening checks the file first, then switches on write-ahead
 * logging, then creates the table and prepares the statements; each step relies on the one before.
 * Reads answer with the fallback when there is no usable value, while writes and deletes return a
 * status. Each use must end with a reset, because a statement still in progress cannot take new
 * bindings and can hold a lock.
 */
#include "engine/storage/preference_store.h"

#include <sqlite3.h>

#include "engine/core/log.h"

namespace engine {
namespace {

// How long a call waits for a lock held by another connection before it fails as busy.
constexpr int kBusyTimeoutMs = 5000;

// Describes the latest failure on the connection, so call it before any further SQLite call there.
// The handle is null when SQLite could not even allocate it.
std::string SqlError(sqlite3* db, const std::string& what) {
  return "preferences: " + what + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
}

// Runs a fixed statement (no outside input) and, for PRAGMAs, returns the
// first column of the first row.
IoResult<std::string> Exec(sqlite3* db, const char* sql) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
    return IoError{SqlError(db, sql)};
  std::string first;
  int rc;
  // Steps through all rows, not just the first, so that the statement runs to its end and errors
  // on later rows are noticed too.
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
    if (first.empty() && sqlite3_column_count(stmt) > 0 && sqlite3_column_text(stmt, 0))
      first = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) return IoError{SqlError(db, sql)};
  return first;
}

void BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
  // The length is passed because a view need not end in NUL, and SQLITE_TRANSIENT makes SQLite
  // copy the bytes, so the caller's text may go away before the step. Indexes start at 1.
  sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

}  // namespace

PreferenceStore::PreferenceStore(sqlite3* db, std::filesystem::path path)
    : db_(db), path_(std::move(path)) {}

PreferenceStore::~PreferenceStore() {
  // Statements go first: `sqlite3_close` refuses to close a connection that still has any.
  // Finalizing a null one does nothing.
  for (sqlite3_stmt* s : {get_, set_, delete_, deleteAll_}) sqlite3_finalize(s);
  sqlite3_close(db_);
}

bool PreferenceStore::LastErrorIsDamage() const {
  // The low byte is the primary code. An extended code such as 779 (a corrupt index) becomes 11,
  // SQLITE_CORRUPT. Only meaningful straight after the failed call.
  const int code = sqlite3_errcode(db_) & 0xff;
  return code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
}

IoResult<std::unique_ptr<PreferenceStore>> PreferenceStore::Open(const std::filesystem::path& file, bool* damaged) {
  bool scratch = false;
  // Lets the code below set the flag without testing the pointer each time.
  if (!damaged) damaged = &scratch;
  *damaged = false;
  sqlite3* db = nullptr;
  // NOFOLLOW makes the open fail if the path is a symbolic link.
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW;
  if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    std::string error = SqlError(db, "cannot open " + file.string());
    // A failed open usually still yields a handle, which has to be closed, but only after its
    // message has been copied.
    sqlite3_close(db);
    return IoError{error};
  }
  // From here the store owns the handle, so every early return closes it.
  std::unique_ptr<PreferenceStore> store(new PreferenceStore(db, file));
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  // A file SQLite can only read (its folder or the file is read-only) would
  // silently lose every write.
  if (sqlite3_db_readonly(db, "main") == 1) return IoError{"preferences: " + file.string() + " is read-only"};
  // Judge the file before anything is written to it, so that a damaged one
  // can be kept as it was found.
  auto check = Exec(db, "PRAGMA quick_check(1);");
  // Two kinds of failure: if the check cannot run, the error code decides, since a lock timeout is
  // no damage; if it runs and answers anything but "ok", the file is damaged.
  if (!check || check.Value() != "ok") {
    *damaged = !check ? store->LastErrorIsDamage() : true;
    return IoError{"preferences: " + file.string() + " is damaged (" + (check ? check.Value() : check.Error()) + ")"};
  }
  auto existing = Exec(db, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'prefs';");
  // LIMIT 0 fetches no rows, but preparing the query already fails if a column is missing. A new
  // file counts "0" and skips this test.
  if (existing && existing.Value() != "0" && !Exec(db, "SELECT key, value FROM prefs LIMIT 0;")) {
    *damaged = true;  // a table of another shape: not our store
    return IoError{"preferences: " + file.string() + " holds a table prefs of another shape"};
  }
  // WAL: a commit appends to the log, so a kill mid-write never damages what
  // was committed before. FULL: the log is flushed at every commit.
  auto mode = Exec(db, "PRAGMA journal_mode=WAL;");
  if (!mode) {
    *damaged = store->LastErrorIsDamage();
    return IoError{mode.Error() + " (" + file.string() + ")"};
  }
  // SQLite answers with the mode now in force rather than an error when it cannot switch, so the
  // answer has to be compared.
  if (mode.Value() != "wal")
    return IoError{"preferences: WAL mode refused for " + file.string() + " (" + mode.Value() + ")"};
  if (auto s = Exec(db, "PRAGMA synchronous=FULL;"); !s) return IoError{s.Error()};
  if (auto s = store->Prepare(); !s) {
    *damaged = store->LastErrorIsDamage();
    return IoError{s.Error() + " (" + file.string() + ")"};
  }
  return store;
}

std::unique_ptr<PreferenceStore> PreferenceStore::OpenInMemory() {
  sqlite3* db = nullptr;
  sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  std::unique_ptr<PreferenceStore> store(new PreferenceStore(db, ":memory:"));
  // A failure is only logged and the store is returned anyway; the methods test their statement
  // for null before using it.
  if (auto s = store->Prepare(); !s) Log::Error(s.Error());
  return store;
}

IoStatus PreferenceStore::Prepare() {
  // The value column has no declared type on purpose of storage: integers stay integers and text
  // stays text, which the typed getters depend on. A TEXT column would turn the number 5 into "5".
  if (auto s = Exec(db_,
                    "CREATE TABLE IF NOT EXISTS prefs("
                    "key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;");
      !s)
    return IoError{s.Error()};
  struct {
    sqlite3_stmt** stmt;
    const char* sql;
  } statements[] = {
      {&get_, "SELECT value FROM prefs WHERE key = ?1;"},
      {&set_, "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
              "ON CONFLICT(key) DO UPDATE SET value = excluded.value;"},
      {&delete_, "DELETE FROM prefs WHERE key = ?1;"},
      {&deleteAll_, "DELETE FROM prefs;"},
  };
  // Must follow the table's creation, because preparing a statement looks up the table. Each
  // pointer leads to the member that receives the statement.
  for (auto& s : statements)
    if (sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.stmt, nullptr) != SQLITE_OK)
      return IoError{SqlError(db_, "cannot prepare")};
  return {};
}

// Leaves the statement standing on its row so that the caller can read the column; the caller must
// reset it afterwards and must not pass null.
int PreferenceStore::Lookup(sqlite3_stmt* stmt, std::string_view key) const {
  sqlite3_reset(stmt);
  BindText(stmt, 1, key);
  return sqlite3_step(stmt);
}

IoStatus PreferenceStore::Run(sqlite3_stmt* stmt, const char* what) {
  if (!stmt) return IoError{"preferences: store not usable"};
  const int rc = sqlite3_step(stmt);
  IoStatus status;
  // The message is built before the reset and the clearing below, while the connection still
  // describes this step.
  if (rc != SQLITE_DONE) status = IoError{SqlError(db_, what)};
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  return status;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view fallback) const {
  if (!get_) return std::string(fallback);
  std::string out(fallback);
  const int rc = Lookup(get_, key);
  if (rc == SQLITE_ROW) {
    // No conversion between types: after SetInt("n", 5), GetString("n", "x") gives "x".
    if (sqlite3_column_type(get_, 0) == SQLITE_TEXT) {
      const auto* text = sqlite3_column_text(get_, 0);
      // Copied by length, so embedded NULs survive, and before the reset, which invalidates the
      // pointer.
      out.assign(reinterpret_cast<const char*>(text),
                 static_cast<std::size_t>(sqlite3_column_bytes(get_, 0)));
    }
  } else if (rc != SQLITE_DONE) {
    Log::Warning(SqlError(db_, "read failed"));
  }
  sqlite3_reset(get_);
  return out;
}

std::int64_t PreferenceStore::GetInt(std::string_view key, std::int64_t fallback) const {
  if (!get_) return fallback;
  std::int64_t out = fallback;
  const int rc = Lookup(get_, key);
  if (rc == SQLITE_ROW) {
    // The mirror case: after SetString("n", "5"), GetInt("n", 7) gives 7.
    if (sqlite3_column_type(get_, 0) == SQLITE_INTEGER) out = sqlite3_column_int64(get_, 0);
  } else if (rc != SQLITE_DONE) {
    Log::Warning(SqlError(db_, "read failed"));
  }
  sqlite3_reset(get_);
  return out;
}

bool PreferenceStore::HasKey(std::string_view key) const {
  if (!get_) return false;
  const int rc = Lookup(get_, key);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) Log::Warning(SqlError(db_, "read failed"));
  sqlite3_reset(get_);
  // Looks at the row alone, not its type, so this can be true for a key whose typed getter returns
  // the fallback.
  return rc == SQLITE_ROW;
}

IoStatus PreferenceStore::SetString(std::string_view key, std::string_view value) {
  if (!set_) return IoError{"preferences: store not usable"};
  BindText(set_, 1, key);
  BindText(set_, 2, value);
  return Run(set_, "write failed");
}

IoStatus PreferenceStore::SetInt(std::string_view key, std::int64_t value) {
  if (!set_) return IoError{"preferences: store not usable"};
  BindText(set_, 1, key);
  // Bound as an integer; if the key held text before, the update replaces both the value and its
  // type.
  sqlite3_bind_int64(set_, 2, value);
  return Run(set_, "write failed");
}

IoStatus PreferenceStore::DeleteKey(std::string_view key) {
  if (!delete_) return IoError{"preferences: store not usable"};
  BindText(delete_, 1, key);
  // Deleting a key that does not exist is a success, since the statement completes without
  // touching a row.
  return Run(delete_, "delete failed");
}

IoStatus PreferenceStore::DeleteAll() { return Run(deleteAll_, "delete failed"); }

}  // namespace engine
