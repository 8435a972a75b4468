#include "game/block_list_store.h"

#include "engine/core/log.h"
#include "engine/storage/preferences.h"

namespace spl {

std::string BlockListStore::Get(const std::string& database) {
  return engine::Preferences::Store().GetString(database, "");
}

void BlockListStore::Set(const std::string& database, const std::string& list) {
  if (!engine::Preferences::Store().SetString(database, list))
    engine::Log::Warning("the block list of " + database + " could not be stored");
}

}  // namespace spl
