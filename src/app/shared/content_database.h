// content_database.h — open question databases, kept for reuse.
//
// Drawing the questions of a game queries the same few files again and
// again; opening a file and preparing a statement each time would cost more
// than the query itself. Connections are read-only and are reopened when the
// file on disk changes (new content replaces a database by renaming a new
// file over it). Main thread only.
#pragma once
#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/shared/content_row.h"
#include "app/shared/sql_condition.h"

namespace spl {

class ContentDatabase {
 public:
  // A read-only connection to `path`, or null with `error` set.
  static sqlite3* Open(const std::string& path, std::string* error);
  // A prepared, reset statement for `sql` on `db` (cached per connection).
  static sqlite3_stmt* Prepare(sqlite3* db, const std::string& sql, std::string* error);
  // Binds `params` to the statement's `?` in order.
  static void Bind(sqlite3_stmt* st, const std::vector<SqlValue>& params);
  // Steps once: the row, none when there is none (`error` stays empty), or
  // none with `error` set. Resets the statement afterwards.
  static std::optional<ContentRow> StepRow(sqlite3* db, sqlite3_stmt* st, std::string* error);

  // The columns that decide whether a question may be drawn, for every row.
  struct IndexRow {
    std::int64_t id = 0;
    std::string start, end, category;  // NULL reads as empty
  };
  // Read once per file and kept until the file changes.
  static const std::vector<IndexRow>* Index(const std::string& path, std::string* error);
  // The whole row with this id.
  static std::optional<ContentRow> RowById(const std::string& path, std::int64_t id, std::string* error);

  // Closes every connection (before files are replaced, and at the end).
  static void CloseAll();
};

}  // namespace spl
