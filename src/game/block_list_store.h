// block_list_store.h — where the block lists of the question databases live.
//
// Each database's block list (the ids already played, comma-separated, in
// the order they were added) is stored in the preference store under the
// database file name. The game model reads and writes it through here; the
// app connects it to the preference store at start-up.
#pragma once
#include <functional>
#include <string>

namespace spl {

class BlockListStore {
 public:
  using Load = std::function<std::string(const std::string& database)>;
  using Store = std::function<void(const std::string& database, const std::string& list)>;

  static void Connect(Load load, Store store);
  static std::string Get(const std::string& database);
  static void Set(const std::string& database, const std::string& list);
};

}  // namespace spl
