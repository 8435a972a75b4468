/*
 * Converts stored column text on demand; the numeric readers go through Text, so NULL and missing
 * columns take one path.
 */
#include "app/shared/content_row.h"

#include <cstdlib>

namespace spl {

std::string ContentRow::Text(const std::string& column) const {
  auto it = values_.find(column);
  return it != values_.end() && it->second ? *it->second : std::string();
}

std::int64_t ContentRow::Int(const std::string& column) const {
  const std::string t = Text(column);
  // Parsing stops at the first non-digit: "12abc" gives 12.
  return t.empty() ? 0 : std::strtoll(t.c_str(), nullptr, 10);
}

double ContentRow::Float(const std::string& column) const {
  const std::string t = Text(column);
  return t.empty() ? 0.0 : std::strtod(t.c_str(), nullptr);
}

}  // namespace spl
