// question_db.h — builds small question databases for tests and benchmarks.
#pragma once
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

struct QuestionRow {
  int id;
  std::string category = "Allgemein";
  std::string start, end;  // empty: NULL
};

// A fresh temporary folder, removed with the object.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "spl-test-XXXXXX").string();
    path_ = mkdtemp(tmpl.data());
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Writes a quiz-shaped table `content` (quiz, estimate and pin columns all
// present, so every record kind can read it). Every row is playable: the
// solution is the item 2, or the order "2413" in an OrderIt database.
inline void WriteQuestionDb(const std::string& path, const std::vector<QuestionRow>& rows) {
  std::filesystem::remove(path);
  const bool order = std::filesystem::path(path).filename().string().rfind("OrderIt", 0) == 0;
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db,
               "CREATE TABLE content (id INTEGER PRIMARY KEY, speaker TEXT, category TEXT, teaser TEXT, hint TEXT,"
               " start TEXT, end TEXT, task TEXT, item1 TEXT, item2 TEXT, item3 TEXT, item4 TEXT, solution TEXT,"
               " min REAL, max REAL, unit TEXT, decimals INTEGER, background TEXT, latitude REAL, longitude REAL,"
               " map TEXT);BEGIN;",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db,
                     "INSERT INTO content (id, speaker, category, teaser, hint, start, end, task, item1, item2, item3,"
                     " item4, solution, min, max, unit, decimals, latitude, longitude, map)"
                     " VALUES (?, 'Anna', ?, 'Teaser', 'Tipp', ?, ?, 'Frage?', 'A', 'B', 'C', 'D', ?, 0, 100, 'm',"
                     " 0, 52.5, 13.4, 'World')",
                     -1, &st, nullptr);
  for (const auto& r : rows) {
    sqlite3_bind_int(st, 1, r.id);
    sqlite3_bind_text(st, 2, r.category.c_str(), -1, SQLITE_TRANSIENT);
    if (r.start.empty()) sqlite3_bind_null(st, 3);
    else sqlite3_bind_text(st, 3, r.start.c_str(), -1, SQLITE_TRANSIENT);
    if (r.end.empty()) sqlite3_bind_null(st, 4);
    else sqlite3_bind_text(st, 4, r.end.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 5, order ? "2413" : "2", -1, SQLITE_STATIC);
    sqlite3_step(st);
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

inline std::vector<QuestionRow> Undated(int count, int firstId = 1) {
  std::vector<QuestionRow> rows;
  for (int i = 0; i < count; ++i) rows.push_back({firstId + i});
  return rows;
}

}  // namespace testsupport
