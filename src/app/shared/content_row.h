// content_row.h — one row of a question table, read by column name.
//
// Records are filled from rows by name, so a database may carry extra
// columns (or lack optional ones) without breaking the mapping. NULL and
// missing columns read as the empty text or 0.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace spl {

class ContentRow {
 public:
  void Set(const std::string& column, std::optional<std::string> value) { values_[column] = std::move(value); }

  bool Has(const std::string& column) const { return values_.count(column) != 0; }
  std::string Text(const std::string& column) const;
  std::int64_t Int(const std::string& column) const;
  double Float(const std::string& column) const;

 private:
  std::map<std::string, std::optional<std::string>> values_;
};

}  // namespace spl
