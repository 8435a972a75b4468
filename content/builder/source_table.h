// source_table.h — the tab-separated source files of the content.
//
// Every question database, the voice lines and the map definitions are
// written as TSV: UTF-8 (one leading byte-order mark is skipped), one record
// per line (LF or CR LF), fields separated by one tab, the first line the
// header with the column names. Fields are taken exactly as they stand: no
// quoting, no trimming (a tab or a line break cannot be part of a text).
// Empty lines are skipped. Each row remembers its line for messages.
#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "diagnostics.h"

namespace content {

struct SourceRow {
  std::size_t line = 0;
  std::vector<std::string> fields;  // one per header column
};

class SourceTable {
 public:
  std::string file;                  // as shown in messages
  std::vector<std::string> header;
  std::vector<SourceRow> rows;

  // The column's index, or nullopt.
  std::optional<std::size_t> Column(const std::string& name) const;
  // The field of `row` in column `name`; empty when there is no such column.
  const std::string& Field(const SourceRow& row, const std::string& name) const;

  // Parses `text`. A row whose field count differs from the header's is an
  // error (and left out); so is a missing header or a repeated column name.
  static SourceTable Parse(const std::string& text, const std::string& file, Diagnostics& diag);
  // Reads and parses a file; an unreadable file is an error.
  static std::optional<SourceTable> Load(const std::filesystem::path& path, const std::string& file,
                                         Diagnostics& diag);

 private:
  std::vector<std::pair<std::string, std::size_t>> index_;
};

// Splits `line` at every tab.
std::vector<std::string> SplitTabs(const std::string& line);

}  // namespace content
