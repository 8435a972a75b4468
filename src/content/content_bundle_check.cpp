/*
 * Checks the databases in a bundle by opening their bytes as in-memory SQLite databases.
 * CheckContentBundle hands each object ending in .db to CheckQuestionDatabase, stops at the first
 * failure and notes whether the expected database was among them.
 */
#include "content/content_bundle_check.h"

#include <sqlite3.h>

#include <algorithm>
#include <memory>

namespace spl {
namespace {

// The size test has to come first: for "db" against ".db", 2 - 3 would wrap round as an unsigned
// value.
bool EndsWith(const std::string& s, const char* end) {
  const std::string e(end);
  return s.size() >= e.size() && s.compare(s.size() - e.size(), e.size(), e) == 0;
}

// Runs a fixed query and gives the first column of its first row.
std::optional<std::string> First(sqlite3* db, const char* sql) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) return std::nullopt;
  std::optional<std::string> out;
  if (sqlite3_step(stmt) == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(stmt, 0);
    // Copied into a string here because the text belongs to the statement and is gone after
    // sqlite3_finalize. A NULL column becomes an empty string, while nullopt means a failed query
    // or no row.
    out = text ? reinterpret_cast<const char*>(text) : "";
  }
  sqlite3_finalize(stmt);
  return out;
}

}  // namespace

engine::IoStatus CheckQuestionDatabase(const std::string& bytes) {
  if (bytes.empty()) return engine::IoError{"empty"};
  sqlite3* raw = nullptr;
  if (sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    // SQLite can hand out a handle even when opening fails, so it is closed here too; closing null
    // does nothing.
    sqlite3_close(raw);
    return engine::IoError{"SQLite is not usable"};
  }
  std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db(raw, &sqlite3_close);
  // Read-only over a private copy: the check never writes, and SQLite may
  // keep the buffer until the connection closes.
  auto* copy = static_cast<unsigned char*>(sqlite3_malloc64(bytes.size()));
  if (!copy) return engine::IoError{"out of memory"};
  std::copy(bytes.begin(), bytes.end(), copy);
  // FREEONCLOSE gives the buffer to SQLite, which frees it even if this call fails. That is why it
  // comes from sqlite3_malloc64 and is not freed here.
  if (sqlite3_deserialize(db.get(), "main", copy, static_cast<sqlite3_int64>(bytes.size()),
                          static_cast<sqlite3_int64>(bytes.size()),
                          SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY) != SQLITE_OK)
    return engine::IoError{"not an SQLite database"};
  const auto check = First(db.get(), "PRAGMA quick_check(1);");
  if (!check) return engine::IoError{std::string("not an SQLite database: ") + sqlite3_errmsg(db.get())};
  if (*check != "ok") return engine::IoError{"damaged database: " + *check};
  const auto table = First(db.get(), "SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'content';");
  if (!table) return engine::IoError{"no table content"};
  return {};
}

engine::IoStatus CheckContentBundle(const engine::Bundle& bundle, const std::optional<std::string>& database) {
  // Starts true when no database is expected, so the error at the end dereferences database only
  // when it has a value.
  bool found = !database;
  for (const std::string& name : bundle.ObjectNames()) {
    if (!EndsWith(name, ".db")) continue;
    auto object = bundle.LoadObject(name);
    if (!object) return engine::IoError{object.Error()};
    if (auto ok = CheckQuestionDatabase(object.Value().bytes); !ok)
      return engine::IoError{"bundle " + bundle.Name() + ": " + name + ": " + ok.Error()};
    if (database && bundle.Resolve(*database) == name) found = true;
  }
  if (!found) return engine::IoError{"bundle " + bundle.Name() + ": no database " + *database};
  return {};
}

}  // namespace spl
