#include "game/block_list_store.h"

#include "engine/core/log.h"

namespace spl {
namespace {
BlockListStore::Load load;
BlockListStore::Store store;
}  // namespace

void BlockListStore::Connect(Load l, Store s) {
  load = std::move(l);
  store = std::move(s);
}

std::string BlockListStore::Get(const std::string& database) {
  if (!load) {
    engine::Log::Warning("block lists are not connected to the preference store");
    return std::string();
  }
  return load(database);
}

void BlockListStore::Set(const std::string& database, const std::string& list) {
  if (store) store(database, list);
}

}  // namespace spl
