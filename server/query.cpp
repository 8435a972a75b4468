/*
 * Checks the parameters of a request as a whole and then gives typed access to single ones.
 * `Fault` is meant to run first; the getters build on `Find` and return nullopt for an absent or
 * unacceptable value. A `Query` refers to the caller's map, as do the views it returns, so the map
 * must outlive both.
 */
#include "server/query.h"

#include "server/text_checks.h"

namespace spl::server {

std::string Query::Fault() const {
  if (params_.size() > kMaxParameters) return "too many parameters";
  const std::string* previous = nullptr;
  for (const auto& [key, value] : params_) {
    if (key.size() > 64 || !IsValidUtf8(key) || HasControlCharacters(key)) {
      // The name is left out here; the later messages can quote it because it has passed this
      // check.
      return "bad parameter name";
    }
    // The map is sorted, so a repeated name sits next to its twin.
    if (previous != nullptr && *previous == key) return "parameter given twice: " + key;
    previous = &key;
    if (value.size() > kMaxValueBytes) return "value too long: " + key;
    if (!IsValidUtf8(value)) return "value is not UTF-8: " + key;
    if (HasControlCharacters(value)) return "control character in value: " + key;
  }
  return {};
}

std::optional<std::string_view> Query::Find(const std::string& key) const {
  auto it = params_.find(key);
  if (it == params_.end()) return std::nullopt;
  return std::string_view(it->second);
}

std::optional<std::int64_t> Query::Integer(const std::string& key, std::int64_t min,
                                           std::int64_t max) const {
  auto value = Find(key);
  if (!value) return std::nullopt;
  return ParseInteger(*value, min, max);
}

std::optional<bool> Query::Flag(const std::string& key) const {
  auto value = Find(key);
  // Other spellings such as "true" count as no flag.
  if (!value || (*value != "0" && *value != "1")) return std::nullopt;
  return *value == "1";
}

}  // namespace spl::server
