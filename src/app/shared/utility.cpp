/*
 * Ranks id sets, wraps numbers, trims block lists, upper-cases text and fetches a random question
 * row. The row lookup builds the file path, then opens, prepares, binds and steps through
 * ContentDatabase, giving up with no row as soon as the path, the database or the statement fails.
 * The database folder is one variable for the whole process and starts as the working directory,
 * so another folder has to be set before the first lookup.
 */
#include "app/shared/utility.h"

#include "app/shared/content_database.h"
#include "engine/text/german.h"

#include <sqlite3.h>

#include <cmath>

namespace spl {
namespace {
std::string databaseFolder = ".";

}  // namespace

std::int64_t Utility::IdSetIndex(std::vector<int> ids) {
  std::sort(ids.begin(), ids.end());
  std::int64_t index = 0;
  // Adds C(id, position) over the ascending ids, with positions counted from 1: {3, 1} sorts to
  // {1, 3} and gives C(1,1) + C(3,2) = 1 + 3 = 4. The rank is unique only for distinct,
  // non-negative ids.
  for (std::size_t j = 0; j < ids.size(); ++j) index += BinomialCoefficient(ids[j], static_cast<std::int64_t>(j + 1));
  return index;
}

int Utility::WrapIndex(int index, int length) {
  if (length <= 0) return 0;
  int r = index % length;
  return r < 0 ? r + length : r;
}

float Utility::Wrap(float value, float min, float max) {
  // With -180 to 180, -190 gives 180 - 10 = 170; in the next branch 190 gives 10 - 180 = -170.
  if (value < min) return max - std::fmod(min - value, max - min);
  if (value > max) return std::fmod(value - min, max - min) + min;
  return value;
}

std::int64_t Utility::BinomialCoefficient(std::int64_t n, std::int64_t k) {
  if (n < k) return 0;
  const std::int64_t m = std::min(k, n - k);
  std::int64_t result = 1, a = n;
  for (std::int64_t i = 1; i <= m; ++i) {
    result = (result / i) * a + ((result % i) * a) / i;
    --a;
  }
  return result;
}

std::string Utility::ShortenBlockList(const std::string& blockList, int count) {
  int commas = 0;
  for (std::size_t i = blockList.size(); i-- > 0;) {
    // Commas are counted from the end: "4,7,9" with count 2 stops at the first comma and returns
    // "7,9".
    if (blockList[i] == ',' && ++commas == count) return blockList.substr(i + 1);
  }
  return std::string();
}

std::string Utility::ToUpperCustom(const std::string& s) {
  std::string replaced;
  replaced.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s.compare(i, 2, "\xC3\x9F") == 0) {  // ß
      replaced += "ss";
      ++i;
    } else {
      replaced += s[i];
    }
  }
  return engine::GermanCulture::ToUpper(replaced);
}

bool Utility::IsValidEmailAddress(const std::string& s) {
  return s.find('@') != std::string::npos && s.find('.') != std::string::npos;
}

void Utility::SetDatabaseFolder(std::string folder) { databaseFolder = std::move(folder); }
const std::string& Utility::DatabaseFolder() { return databaseFolder; }

std::optional<std::string> Utility::DatabasePath(const std::string& database, std::string* error) {
  if (database.empty() || database.find('/') != std::string::npos || database == "." || database == "..") {
    if (error) *error = "invalid database name: " + database;
    return std::nullopt;
  }
  return databaseFolder + "/" + database;
}

std::optional<ContentRow> Utility::QueryRandomRow(const std::string& database, const SqlCondition& condition,
                                                  std::string* error) {
  // DatabasePath fills `error` itself, so a refused name just returns.
  const auto path = DatabasePath(database, error);
  if (!path) return std::nullopt;
  sqlite3* db = ContentDatabase::Open(*path, error);
  if (!db) return std::nullopt;
  const std::string sql = condition.Empty()
                              ? "SELECT * FROM content ORDER BY RANDOM() LIMIT 1;"
                              : "SELECT * FROM content WHERE " + condition.sql + " ORDER BY RANDOM() LIMIT 1;";
  sqlite3_stmt* st = ContentDatabase::Prepare(db, sql, error);
  if (!st) return std::nullopt;
  ContentDatabase::Bind(st, condition.params);
  return ContentDatabase::StepRow(db, st, error);
}

}  // namespace spl
