/*
 * Picks random questions from SQLite files and provides index, number and text helpers. Each query
 * opens its own read-only connection, puts the engine's generator behind SQLite's random function,
 * binds the values and copies one row out before the handles close. The database folder is shared
 * by the whole process, so a query uses whatever SetDatabaseFolder stored last.
 */
#include "app/utility.h"

#include <sqlite3.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <cmath>

namespace spl {
namespace {
std::string databaseFolder = ".";

// The queries order by RANDOM(); drawing from the engine's generator instead
// of SQLite's own makes a seeded game choose the same questions every time.
void SeededRandom(sqlite3_context* ctx, int, sqlite3_value**) {
  sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(engine::Random::Next() >> 1));
}

struct Db {
  sqlite3* db = nullptr;
  ~Db() { sqlite3_close(db); }
};
// Must be declared after its Db: destruction runs in reverse, and sqlite3_close refuses a
// connection that still has open statements.
struct Stmt {
  sqlite3_stmt* stmt = nullptr;
  ~Stmt() { sqlite3_finalize(stmt); }
};
}  // namespace

std::int64_t Utility::PlayerSetIndex(const std::vector<PlayerPtr>& players) {
  std::vector<int> ids;
  for (const auto& p : players) ids.push_back(p->Id);
  std::sort(ids.begin(), ids.end());
  std::int64_t index = 0;
  // For pairs this numbers {0,1}, {0,2}, {1,2}, {0,3} as 0, 1, 2, 3; the sort makes the order of
  // the players irrelevant.
  for (std::size_t j = 0; j < ids.size(); ++j) index += BinomialCoefficient(ids[j], static_cast<std::int64_t>(j + 1));
  return index;
}

int Utility::WrapIndex(int index, int length) {
  if (length <= 0) return 0;
  int r = index % length;
  return r < 0 ? r + length : r;
}

float Utility::Wrap(float value, float min, float max) {
  if (value < min) return max - std::fmod(min - value, max - min);
  if (value > max) return std::fmod(value - min, max - min) + min;
  return value;
}

std::int64_t Utility::BinomialCoefficient(std::int64_t n, std::int64_t k) {
  if (n < k) return 0;
  const std::int64_t m = std::min(k, n - k);
  std::int64_t result = 1, a = n;
  for (std::int64_t i = 1; i <= m; ++i) {
    // Multiplies by a / i without forming result * a: quotient and remainder are scaled apart, and
    // the division stays exact. C(5,2) goes from 5 to (5/2)*4 + (1*4)/2 = 8 + 2 = 10.
    result = (result / i) * a + ((result % i) * a) / i;
    --a;
  }
  return result;
}

std::string Utility::ShortenBlockList(const std::string& blockList, int count) {
  int commas = 0;
  for (std::size_t i = blockList.size(); i-- > 0;) {
    if (blockList[i] == ',' && ++commas == count) return blockList.substr(i + 1);
  }
  return std::string();
}

std::string Utility::ToUpperCustom(const std::string& s) {
  std::string replaced;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s.compare(i, 2, "\xC3\x9F") == 0) {  // ß
      replaced += "ss";
      ++i;
    } else {
      replaced += s[i];
    }
  }
  // ICU works on UTF-16, so the text is converted there and back: "Straße" arrives as "Strasse"
  // and leaves as "STRASSE".
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(replaced);
  u.toUpper(icu::Locale::getGerman());
  std::string out;
  u.toUTF8String(out);
  return out;
}

bool Utility::IsValidEmailAddress(const std::string& s) {
  return s.find('@') != std::string::npos && s.find('.') != std::string::npos;
}

void Utility::SetDatabaseFolder(std::string folder) { databaseFolder = std::move(folder); }
const std::string& Utility::DatabaseFolder() { return databaseFolder; }

std::optional<ContentRow> Utility::QueryRandomRow(const std::string& database, const SqlCondition& condition,
                                                  std::string* error) {
  auto fail = [&](sqlite3* db) -> std::optional<ContentRow> {
    if (error) *error = db ? sqlite3_errmsg(db) : "out of memory";
    return std::nullopt;
  };
  // A database name is a plain file name; anything with a path in it is refused.
  if (database.empty() || database.find('/') != std::string::npos || database == "." || database == "..") {
    if (error) *error = "invalid database name: " + database;
    return std::nullopt;
  }
  Db db;
  const std::string path = databaseFolder + "/" + database;
  // A failed open usually still yields a handle, which holds the message and is closed by Db.
  if (sqlite3_open_v2(path.c_str(), &db.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return fail(db.db);
  // SQLite ignores case in function names, so this replaces the RANDOM() of the query below, on
  // this connection only.
  sqlite3_create_function(db.db, "random", 0, SQLITE_UTF8, nullptr, SeededRandom, nullptr, nullptr);

  const std::string sql = condition.Empty()
                              ? "SELECT * FROM content ORDER BY RANDOM() LIMIT 1;"
                              : "SELECT * FROM content WHERE " + condition.sql + " ORDER BY RANDOM() LIMIT 1;";
  Stmt st;
  if (sqlite3_prepare_v2(db.db, sql.c_str(), -1, &st.stmt, nullptr) != SQLITE_OK) return fail(db.db);
  for (std::size_t i = 0; i < condition.params.size(); ++i) {
    const int slot = static_cast<int>(i + 1);
    std::visit(
        [&](const auto& v) {
          using V = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<V, std::int64_t>) sqlite3_bind_int64(st.stmt, slot, v);
          else if constexpr (std::is_same_v<V, double>) sqlite3_bind_double(st.stmt, slot, v);
          else sqlite3_bind_text(st.stmt, slot, v.c_str(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        },
        condition.params[i]);
  }
  const int rc = sqlite3_step(st.stmt);
  // No matching row is a normal result, so `error` is left alone.
  if (rc == SQLITE_DONE) return std::nullopt;
  if (rc != SQLITE_ROW) return fail(db.db);
  ContentRow row;
  for (int c = 0; c < sqlite3_column_count(st.stmt); ++c) {
    const char* name = sqlite3_column_name(st.stmt, c);
    // NULL is tested first because sqlite3_column_text returns a null pointer for it, from which
    // no string can be built.
    if (sqlite3_column_type(st.stmt, c) == SQLITE_NULL) {
      row.Set(name, std::nullopt);
    } else {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st.stmt, c));
      // The byte count is read after the text, when it refers to the converted UTF-8 form; it also
      // keeps zero bytes inside a value.
      row.Set(name, std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(st.stmt, c))));
    }
  }
  return row;
}

}  // namespace spl
