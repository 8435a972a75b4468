/*
 * Serves rows from SQLite files through a cache of connections keyed by path, each with its own
 * prepared statements and index. Open compares the file on disk with the identity recorded for the
 * connection and replaces the connection when they differ, which drops its statements and index
 * too. Queries run through Open, Prepare, Bind and StepRow in that order; Index and RowById wrap
 * the sequence. Connections, cached statements and index pointers belong to the cache, so callers
 * must not free them or keep them across a replacement or CloseAll.
 */
#include "app/shared/content_database.h"

#include <sys/stat.h>

#include <map>
#include <memory>
#include <variant>

#include "engine/core/random.h"

namespace spl {
namespace {

// The queries order by RANDOM(); drawing from the engine's generator instead
// of SQLite's own makes a seeded game choose the same questions every time.
void SeededRandom(sqlite3_context* ctx, int, sqlite3_value**) {
  sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(engine::Random::Next() >> 1));
}

struct Connection {
  sqlite3* db = nullptr;
  ino_t inode = 0;
  off_t size = 0;
  timespec mtime{};
  std::map<std::string, sqlite3_stmt*> statements;
  // Empty until Index has read the table completely; an index without rows still counts as read.
  std::optional<std::vector<ContentDatabase::IndexRow>> index;
  ~Connection() {
    // Statements go first: sqlite3_close refuses to close a connection that still has any.
    for (auto& [sql, st] : statements) sqlite3_finalize(st);
    sqlite3_close(db);
  }
};

std::map<std::string, std::unique_ptr<Connection>>& Connections() {
  static std::map<std::string, std::unique_ptr<Connection>> c;
  return c;
}

bool SameFile(const Connection& c, const struct stat& st) {
  return c.inode == st.st_ino && c.size == st.st_size && c.mtime.tv_sec == st.st_mtim.tv_sec &&
         c.mtime.tv_nsec == st.st_mtim.tv_nsec;
}

}  // namespace

sqlite3* ContentDatabase::Open(const std::string& path, std::string* error) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    Connections().erase(path);
    if (error) *error = "unable to open database file: " + path;
    return nullptr;
  }
  auto& slot = Connections()[path];
  if (slot && SameFile(*slot, st)) return slot->db;
  slot = std::make_unique<Connection>();
  if (sqlite3_open_v2(path.c_str(), &slot->db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    // The message lives in the connection, so it is copied before the erase closes it. The erase
    // also leaves the slot reference dangling.
    if (error) *error = sqlite3_errmsg(slot->db);
    Connections().erase(path);
    return nullptr;
  }
  // Functions are registered per connection, so each newly opened one needs this before its
  // queries are prepared.
  sqlite3_create_function(slot->db, "random", 0, SQLITE_UTF8, nullptr, SeededRandom, nullptr, nullptr);
  // These values were taken before opening. If the file was replaced in between, they no longer
  // match it, and the next Open reconnects.
  slot->inode = st.st_ino;
  slot->size = st.st_size;
  slot->mtime = st.st_mtim;
  return slot->db;
}

sqlite3_stmt* ContentDatabase::Prepare(sqlite3* db, const std::string& sql, std::string* error) {
  Connection* owner = nullptr;
  // A connection that did not come from Open has no owner; its statement is not cached and the
  // caller must finalize it.
  for (auto& [path, c] : Connections())
    if (c->db == db) owner = c.get();
  if (owner) {
    auto it = owner->statements.find(sql);
    if (it != owner->statements.end()) {
      sqlite3_reset(it->second);
      // A reset keeps the old bindings; clearing them makes any parameter not bound again read as
      // NULL.
      sqlite3_clear_bindings(it->second);
      return it->second;
    }
  }
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
    if (error) *error = sqlite3_errmsg(db);
    sqlite3_finalize(st);
    return nullptr;
  }
  if (owner) {
    // With 32 statements cached, a new SQL text finalizes them all, so a statement pointer must
    // not be kept across a later Prepare.
    if (owner->statements.size() >= 32) {  // bounded: drop the lot and start over
      for (auto& [s, old] : owner->statements) sqlite3_finalize(old);
      owner->statements.clear();
    }
    owner->statements[sql] = st;
  }
  return st;
}

void ContentDatabase::Bind(sqlite3_stmt* st, const std::vector<SqlValue>& params) {
  for (std::size_t i = 0; i < params.size(); ++i) {
    // SQLite numbers parameters from 1, so params[0] goes to slot 1.
    const int slot = static_cast<int>(i + 1);
    // Text is bound with SQLITE_TRANSIENT, which makes SQLite copy it, so params may be gone
    // before the statement is stepped.
    std::visit(
        [&](const auto& v) {
          using V = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<V, std::int64_t>) sqlite3_bind_int64(st, slot, v);
          else if constexpr (std::is_same_v<V, double>) sqlite3_bind_double(st, slot, v);
          else sqlite3_bind_text(st, slot, v.c_str(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        },
        params[i]);
  }
}

std::optional<ContentRow> ContentDatabase::StepRow(sqlite3* db, sqlite3_stmt* st, std::string* error) {
  const int rc = sqlite3_step(st);
  if (rc != SQLITE_ROW) {
    // SQLITE_DONE only means that no row matched; other codes are reported as errors.
    if (rc != SQLITE_DONE && error) *error = sqlite3_errmsg(db);
    sqlite3_reset(st);
    return std::nullopt;
  }
  ContentRow row;
  for (int c = 0; c < sqlite3_column_count(st); ++c) {
    const char* name = sqlite3_column_name(st, c);
    if (sqlite3_column_type(st, c) == SQLITE_NULL) {
      row.Set(name, std::nullopt);
    } else {
      // Asking for the text first converts numbers to text, so the byte count on the next line
      // measures that form.
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
      row.Set(name, std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(st, c))));
    }
  }
  // The values are already copied, as a reset invalidates the column pointers. It also means that
  // another call starts the query again at its first row.
  sqlite3_reset(st);
  return row;
}

const std::vector<ContentDatabase::IndexRow>* ContentDatabase::Index(const std::string& path, std::string* error) {
  sqlite3* db = Open(path, error);
  if (!db) return nullptr;
  Connection& c = *Connections()[path];
  if (c.index) return &*c.index;
  sqlite3_stmt* st = Prepare(db, "SELECT id, start, end, category FROM content;", error);
  if (!st) return nullptr;
  std::vector<IndexRow> rows;
  auto text = [st](int col) {
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    return t ? std::string(t, static_cast<std::size_t>(sqlite3_column_bytes(st, col))) : std::string();
  };
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW)
    rows.push_back({sqlite3_column_int64(st, 0), text(1), text(2), text(3)});
  sqlite3_reset(st);
  if (rc != SQLITE_DONE) {
    if (error) *error = sqlite3_errmsg(db);
    return nullptr;
  }
  // Stored only after the scan reached SQLITE_DONE, so a failed read leaves no partial index and
  // the next call tries again.
  c.index = std::move(rows);
  return &*c.index;
}

std::optional<ContentRow> ContentDatabase::RowById(const std::string& path, std::int64_t id, std::string* error) {
  sqlite3* db = Open(path, error);
  if (!db) return std::nullopt;
  sqlite3_stmt* st = Prepare(db, "SELECT * FROM content WHERE id = ?;", error);
  if (!st) return std::nullopt;
  sqlite3_bind_int64(st, 1, id);
  return StepRow(db, st, error);
}

void ContentDatabase::CloseAll() { Connections().clear(); }

}  // namespace spl
