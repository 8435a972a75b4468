// What both stores share: choosing one, and the block-list merge.
#include "server/store.h"

#include <ctime>
#include <unordered_set>

#include "server/pg_store.h"
#include "server/sqlite_store.h"
#include "server/text_checks.h"

namespace spl::server {

namespace {

std::string_view Trim(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// Calls `add` with every part of a comma-separated list that reads as a
// 32-bit integer.
template <typename Add>
void ForEachId(std::string_view list, Add add) {
  while (!list.empty()) {
    std::size_t comma = list.find(',');
    std::string_view part = Trim(list.substr(0, comma));
    // A part that does not parse is skipped and the loop goes on, so one bad entry does not cost
    // the rest of the list.
    if (auto id = ParseInteger(part, INT32_MIN, INT32_MAX)) add(*id);
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
}

}  // namespace

bool IsPostgresLocation(std::string_view location) {
  return location.starts_with("postgresql://") || location.starts_with("postgres://");
}

// `connections` matters only for PostgreSQL and `dataDir` only for SQLite.
std::unique_ptr<Store> OpenStore(const StoreLocation& where, Store::ErrorSink onError,
                                 std::string* error) {
  if (IsPostgresLocation(where.location)) {
    return PgStore::Open(where.location, where.connections, std::move(onError), error);
  }
  // Any other text is refused, so a mistyped address does not quietly open the local file instead.
  if (!where.location.empty() && where.location != "sqlite") {
    if (error != nullptr) {
      *error = "--store takes sqlite or a postgresql:// address";
    }
    return nullptr;
  }
  return SqliteStore::Open((where.dataDir / "server.sqlite").string(), std::move(onError), error);
}

// Both lists pass through the same filter, so repeats and unreadable parts already in `stored` go
// too. "3,5" and "5,9,3" give "3,5,9".
std::string MergeIdLists(std::string_view stored, std::string_view incoming) {
  std::unordered_set<std::int64_t> seen;
  std::string out;
  auto add = [&](std::int64_t id) {
    // `insert` reports false for an id seen before, so each id keeps the place where it first
    // appeared.
    if (!seen.insert(id).second) return;
    if (!out.empty()) out += ',';
    out += std::to_string(id);
  };
  ForEachId(stored, add);
  ForEachId(incoming, add);
  return out;
}

// Uses `gmtime_r`, so the server's time zone has no effect: 0 gives "1970-01-01 00:00:00".
std::string UtcDateTime(std::int64_t seconds) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
  return text;
}

}  // namespace spl::server
