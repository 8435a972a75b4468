/*
 * Turns one parsed source table into the bytes of an SQLite database by way of a temporary file.
 * The column list and the kind's specs shape both the CREATE and the INSERT text, so column i of
 * one matches placeholder i of the other. Rows are sorted by id and inserted in one transaction,
 * the connection is closed, and then the file is read back and removed. A failure is reported to
 * the diagnostics and gives an empty string.
 */
#include "database_writer.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <sstream>

namespace content {

namespace {

// Closes the connection on leaving the scope, early returns included. Statements must be finalized
// first, as sqlite3_close refuses to close while one is open.
struct Db {
  sqlite3* db = nullptr;
  ~Db() {
    if (db) sqlite3_close(db);
  }
};

// The message is allocated by SQLite, so it is copied into `error` and released with sqlite3_free.
// It can be null, for which the fixed text stands in.
bool Exec(sqlite3* db, const std::string& sql, std::string& error) {
  char* msg = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg) != SQLITE_OK) {
    error = msg ? msg : "unknown SQLite error";
    sqlite3_free(msg);
    return false;
  }
  return true;
}

// Quoting lets a column carry the name of an SQL keyword, such as `end`.
std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

}  // namespace

std::string WriteDatabase(const SourceTable& table, RecordKind kind, const std::filesystem::path& scratch,
                          Diagnostics& diag) {
  static std::atomic<int> counter{0};
  const auto columns = DatabaseColumns(table);
  const auto& specs = ColumnsOf(kind);
  // The result of the search is dereferenced unchecked: each name passed in must have a spec in
  // this kind.
  auto specOf = [&](const std::string& name) -> const ColumnSpec& {
    return *std::find_if(specs.begin(), specs.end(), [&](const ColumnSpec& s) { return s.name == name; });
  };

  std::error_code ec;
  std::filesystem::create_directories(scratch, ec);
  // The atomic counter gives parallel calls in this process different files. A leftover of the
  // same name from an earlier run is removed, since CREATE TABLE would fail on it.
  const auto path = scratch / ("db-" + std::to_string(counter++) + ".tmp");
  std::filesystem::remove(path, ec);

  std::string error;
  {
    Db d;
    if (sqlite3_open_v2(path.string().c_str(), &d.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
      diag.Error(table.file, 0, std::string("cannot write the database: ") + sqlite3_errmsg(d.db));
      return {};
    }
    std::string create = "CREATE TABLE content (";
    for (std::size_t i = 0; i < columns.size(); ++i) {
      const auto& spec = specOf(columns[i]);
      create += (i ? ", " : "") + Quoted(spec.name) + " " + SqlType(spec.type);
      if (spec.name == "id") create += " PRIMARY KEY";
    }
    create += ");";
    std::string insert = "INSERT INTO content VALUES (";
    for (std::size_t i = 0; i < columns.size(); ++i) insert += i ? ", ?" : "?";
    insert += ");";

    if (!Exec(d.db, "PRAGMA page_size=4096; PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;", error) ||
        !Exec(d.db, create, error) || !Exec(d.db, "BEGIN;", error)) {
      diag.Error(table.file, 0, "cannot write the database: " + error);
      return {};
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(d.db, insert.c_str(), -1, &st, nullptr) != SQLITE_OK) {
      diag.Error(table.file, 0, std::string("cannot write the database: ") + sqlite3_errmsg(d.db));
      return {};
    }
    std::vector<const SourceRow*> rows;
    for (const auto& r : table.rows) rows.push_back(&r);
    // An id that does not parse sorts as 0, and equal ids keep their source order.
    std::stable_sort(rows.begin(), rows.end(), [&](const SourceRow* a, const SourceRow* b) {
      return ParseInteger(table.Field(*a, "id")).value_or(0) < ParseInteger(table.Field(*b, "id")).value_or(0);
    });
    for (const SourceRow* row : rows) {
      for (std::size_t i = 0; i < columns.size(); ++i) {
        const auto& spec = specOf(columns[i]);
        const std::string& v = table.Field(*row, spec.name);
        // SQLite numbers parameters from 1, not 0.
        const int at = static_cast<int>(i + 1);
        // Only an empty date becomes NULL; an empty number falls through to the last branch and is
        // bound as ''. The dereferenced parse results need a table whose numbers were validated
        // before.
        if (v.empty() && spec.type == ColumnType::Date) sqlite3_bind_null(st, at);
        else if (spec.type == ColumnType::Integer && !v.empty()) sqlite3_bind_int64(st, at, *ParseInteger(v));
        else if (spec.type == ColumnType::Real && !v.empty()) sqlite3_bind_double(st, at, *ParseReal(v));
        else sqlite3_bind_text(st, at, v.c_str(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
      }
      if (sqlite3_step(st) != SQLITE_DONE) {
        diag.Error(table.file, row->line, std::string("cannot store the row: ") + sqlite3_errmsg(d.db));
        sqlite3_finalize(st);
        return {};
      }
      sqlite3_reset(st);
      sqlite3_clear_bindings(st);
    }
    sqlite3_finalize(st);
    if (!Exec(d.db, "COMMIT;", error)) {
      diag.Error(table.file, 0, "cannot write the database: " + error);
      return {};
    }
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  std::filesystem::remove(path, ec);
  return s.str();
}

}  // namespace content
