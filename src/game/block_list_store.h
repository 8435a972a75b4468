// block_list_store.h — where the block lists of the question databases live.
//
// Each database's block list (the ids already played, comma-separated, in
// the order they were added) is stored in the preference store under the
// database file name, in plain form.
#pragma once
#include <string>

namespace spl {

class BlockListStore {
 public:
  static std::string Get(const std::string& database);
  static void Set(const std::string& database, const std::string& list);
  // Block lists are kept under their database's file name ("KnowIt.db"); a name of another shape
  // from outside (a login reply) must not reach other preference keys.
  static bool IsDatabaseName(const std::string& name);
};

}  // namespace spl
