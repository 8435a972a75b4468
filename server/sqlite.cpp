/*
 * Wraps one SQLite connection so that failures come back as values and compiled statements are
 * reused. Prepare looks the SQL text up in the cache, compiles it on a miss and lends the pointer
 * to a Statement; the caller binds, steps and reads columns, and the destructor resets it for the
 * next lease. The cache keeps ownership, so leases must end before their Database, and two live
 * leases on the same SQL text would share bindings and cursor.
 */
#include "server/sqlite.h"

#include <sqlite3.h>

namespace spl::server {

// The lease held so far is reset before it is dropped, because its statement stays in the cache
// for the next user.
Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    if (stmt_ != nullptr) {
      sqlite3_reset(stmt_);
      sqlite3_clear_bindings(stmt_);
    }
    stmt_ = other.stmt_;
    other.stmt_ = nullptr;
  }
  return *this;
}

Statement::~Statement() {
  // The statement belongs to the connection's cache: hand it back clean.
  if (stmt_ != nullptr) {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
}

void Statement::Bind(int index, std::string_view text) {
  if (stmt_ != nullptr) {
    // An empty view may have no data pointer, which SQLite would bind as NULL.
    const char* data = text.data() != nullptr ? text.data() : "";
    sqlite3_bind_text64(stmt_, index, data, text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  }
}

void Statement::Bind(int index, std::int64_t value) {
  if (stmt_ != nullptr) sqlite3_bind_int64(stmt_, index, value);
}

void Statement::BindNull(int index) {
  if (stmt_ != nullptr) sqlite3_bind_null(stmt_, index);
}

void Statement::Bind(int index, const std::optional<std::int64_t>& value) {
  if (value) {
    Bind(index, *value);
  } else {
    BindNull(index);
  }
}

StepResult Statement::Step() {
  if (stmt_ == nullptr) return StepResult::Error;
  switch (sqlite3_step(stmt_)) {
    case SQLITE_ROW: return StepResult::Row;
    case SQLITE_DONE: return StepResult::Done;
    default: return StepResult::Error;
  }
}

bool Statement::Run() {
  for (;;) {
    StepResult r = Step();
    if (r == StepResult::Done) return true;
    if (r == StepResult::Error) return false;
  }
}

std::int64_t Statement::ColumnInt64(int column) const {
  return stmt_ != nullptr ? sqlite3_column_int64(stmt_, column) : 0;
}

std::string Statement::ColumnText(int column) const {
  if (stmt_ == nullptr) return {};
  // The text is fetched before its length: sqlite3_column_text may convert the value, and the byte
  // count must describe the converted form. SQL NULL becomes an empty string; ColumnIsNull tells
  // the two apart.
  const unsigned char* text = sqlite3_column_text(stmt_, column);
  if (text == nullptr) return {};
  return std::string(reinterpret_cast<const char*>(text),
                     static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
}

bool Statement::ColumnIsNull(int column) const {
  return stmt_ == nullptr || sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

Database::~Database() {
  // sqlite3_close refuses a connection with unfinalized statements, so the cached ones go first.
  for (auto& [sql, stmt] : cache_) sqlite3_finalize(stmt);
  if (db_ != nullptr) sqlite3_close(db_);
}

bool Database::Open(const std::string& path) {
  // NOMUTEX: the store guarantees that one thread at a time uses a connection.
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) return false;
  sqlite3_extended_result_codes(db_, 1);
  // Only our own connections write, each under the store's write lock; the
  // time-out covers outside readers such as the sqlite3 shell.
  sqlite3_busy_timeout(db_, 5000);
  return true;
}

bool Database::Exec(const char* sql) {
  return db_ != nullptr && sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

Statement Database::Prepare(const char* sql) {
  if (db_ == nullptr) return Statement();
  auto it = cache_.find(sql);
  if (it != cache_.end()) return Statement(it->second);
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
    return Statement();
  }
  cache_.emplace(sql, stmt);
  return Statement(stmt);
}

std::int64_t Database::LastInsertRowId() const {
  return db_ != nullptr ? sqlite3_last_insert_rowid(db_) : 0;
}

int Database::Changes() const { return db_ != nullptr ? sqlite3_changes(db_) : 0; }

std::string Database::LastError() const {
  return db_ != nullptr ? sqlite3_errmsg(db_) : "no connection";
}

void Database::TrackWalSize() {
  if (db_ == nullptr) return;
  // A connection has one WAL hook, which automatic checkpoints use too, so setting
  // wal_autocheckpoint afterwards would replace this one. The hook keeps `this`, which stays valid
  // because a Database cannot be copied or moved.
  sqlite3_wal_hook(
      db_,
      [](void* self, sqlite3*, const char*, int pages) {
        static_cast<Database*>(self)->walPages_ = pages;
        return SQLITE_OK;
      },
      this);
}

bool Database::CatchUpWal() {
  if (db_ == nullptr) return false;
  int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  // A passive checkpoint may succeed after copying only part of the log; the count still drops to
  // 0 until the next commit's hook sets the real size.
  if (rc == SQLITE_OK) walPages_ = 0;
  return rc == SQLITE_OK;
}

bool Database::LastErrorIsConstraint() const {
  // The low byte is the primary code: a UNIQUE clash is 2067, and 2067 & 0xFF is 19,
  // SQLITE_CONSTRAINT.
  return db_ != nullptr && (sqlite3_extended_errcode(db_) & 0xFF) == SQLITE_CONSTRAINT;
}

}  // namespace spl::server
