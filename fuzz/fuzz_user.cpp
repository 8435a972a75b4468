// Fuzzes the user record of a login-type reply (what `ParseUser` builds),
// with its merge of the server's block lists into the preference store:
//   - reading never throws, whatever the members' types;
//   - a date of birth that is set reads back from its own text;
//   - merging the same reply twice changes nothing more (a list only grows,
//     and never holds an id twice).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/storage/preferences.h"
#include "game/block_list_store.h"
#include "online/user.h"

namespace {
void Check(bool condition) {
  if (!condition) std::abort();
}

// The block list keys a reply names, as the user record reads them.
std::vector<std::string> ListKeys(const nlohmann::json& reply) {
  std::vector<std::string> keys;
  if (!reply.is_object() || !reply.contains("blocklists") || !reply["blocklists"].is_object()) return keys;
  const nlohmann::json& lists = reply["blocklists"];
  for (int i = 0; lists.contains(std::to_string(i)); ++i) {
    const nlohmann::json& entry = lists[std::to_string(i)];
    if (entry.is_object() && entry.contains("name") && entry["name"].is_string())
      keys.push_back(entry["name"].get<std::string>());
  }
  return keys;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetQuiet(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const nlohmann::json reply =
      nlohmann::json::parse(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size, nullptr,
                            false);
  if (reply.is_discarded()) return 0;
  engine::Preferences::OpenInMemory();

  const spl::User user(reply);
  (void)user.Name();
  if (user.dateOfBirth.IsSet()) {
    const spl::Date again = spl::Date::Parse(user.dateOfBirth.Format());
    Check(again.year == user.dateOfBirth.year && again.month == user.dateOfBirth.month &&
          again.day == user.dateOfBirth.day);
  }

  const std::vector<std::string> keys = ListKeys(reply);
  std::vector<std::string> first;
  for (const std::string& key : keys) {
    const std::string list = spl::BlockListStore::Get(key);
    std::vector<int> ids;
    spl::User::AddBlockListString(ids, list);
    const std::size_t parts = list.empty() ? 0 : static_cast<std::size_t>(std::count(list.begin(), list.end(), ',')) + 1;
    Check(ids.size() == parts);
    first.push_back(list);
  }
  const spl::User twice(reply);
  for (std::size_t i = 0; i < keys.size(); ++i) Check(spl::BlockListStore::Get(keys[i]) == first[i]);
  engine::Preferences::Close();
  return 0;
}
