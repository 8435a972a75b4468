// sqlite.h — a thin, exception-free layer over one SQLite connection.
//
// `Database` owns one connection and caches its prepared statements by SQL
// text, so a statement is compiled once per connection and reused. Every value
// reaches SQLite through a bound parameter; no SQL is ever built from input.
//
//   Database db;
//   if (!db.Open(path)) { ... db.LastError() ... }
//   Statement s = db.Prepare("SELECT id FROM accounts WHERE email = ?1");
//   s.Bind(1, email);
//   if (s.Step() == StepResult::Row) id = s.ColumnInt64(0);
//
// A `Statement` is a lease on the cached statement: it resets the statement
// and clears its bindings when it goes out of scope. One connection must be
// used by one thread at a time (the store hands connections out exclusively).
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace spl::server {

enum class StepResult { Row, Done, Error };

class Statement {
 public:
  Statement() = default;  // an invalid statement: every call fails
  explicit Statement(sqlite3_stmt* stmt) : stmt_(stmt) {}
  Statement(Statement&& other) noexcept : stmt_(other.stmt_) { other.stmt_ = nullptr; }
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();

  bool IsValid() const { return stmt_ != nullptr; }

  // Parameters are 1-based (?1, ?2, ...). Text is copied by SQLite.
  void Bind(int index, std::string_view text);
  void Bind(int index, std::int64_t value);
  void Bind(int index, int value) { Bind(index, static_cast<std::int64_t>(value)); }
  void BindNull(int index);
  void Bind(int index, const std::optional<std::int64_t>& value);

  StepResult Step();
  // Steps to completion; true when the statement ran without error.
  bool Run();

  std::int64_t ColumnInt64(int column) const;
  std::string ColumnText(int column) const;
  bool ColumnIsNull(int column) const;

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

class Database {
 public:
  Database() = default;
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  ~Database();

  // Opens (creating when missing) the file read-write; false on failure.
  bool Open(const std::string& path);
  // Runs one or more statements without parameters (schema, pragmas).
  bool Exec(const char* sql);
  // A cached statement for this SQL text; invalid (and LastError set) when
  // the SQL does not compile.
  Statement Prepare(const char* sql);

  std::int64_t LastInsertRowId() const;
  int Changes() const;
  std::string LastError() const;
  // True when the last failure was a constraint (a UNIQUE clash and the like).
  bool LastErrorIsConstraint() const;

  // Write-ahead log size, as counted after each commit of this connection.
  void TrackWalSize();
  int WalPages() const { return walPages_; }
  // A passive checkpoint now: copies what no reader still needs into the
  // database file; when that is everything, the next commit starts the log
  // from its beginning. False when another checkpoint is running (no wait).
  bool CatchUpWal();

 private:
  sqlite3* db_ = nullptr;
  std::unordered_map<std::string, sqlite3_stmt*> cache_;
  int walPages_ = 0;
};

}  // namespace spl::server
