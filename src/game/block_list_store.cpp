/*
 * Reads and writes played-id lists as plain preference strings, and checks whether a name has the
 * shape of a database file.
 */
#include "game/block_list_store.h"

#include <algorithm>
#include <string_view>

#include "engine/core/log.h"
#include "engine/storage/preferences.h"

namespace spl {

std::string BlockListStore::Get(const std::string& database) {
  // A database without a stored list yields an empty string, the same as nothing played.
  return engine::Preferences::Store().GetString(database, "");
}

bool BlockListStore::IsDatabaseName(const std::string& name) {
  constexpr std::string_view suffix = ".db";
  if (name.size() <= suffix.size() || name.size() > 128 || !name.ends_with(suffix)) return false;
  // Only the part before the suffix is tested, so "KnowIt.db" passes while "a.b.db" and "a/b.db"
  // fail.
  return std::all_of(name.begin(), name.end() - suffix.size(), [](unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

void BlockListStore::Set(const std::string& database, const std::string& list) {
  if (!engine::Preferences::Store().SetString(database, list))
    engine::Log::Warning("the block list of " + database + " could not be stored");
}

}  // namespace spl
