/*
 * Turns tab-separated text into a SourceTable. Load reads the whole file and hands it to Parse,
 * which takes the first non-empty line as header and later ones as rows; Field then finds a value
 * by column name through the index built from that header.
 */
#include "source_table.h"

#include <fstream>
#include <set>
#include <sstream>

namespace content {

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    // The rest after the last tab is a field even when empty: "a\t\tb" gives three fields, "a\t"
    // gives two.
    if (tab == std::string::npos) {
      out.push_back(line.substr(start));
      return out;
    }
    out.push_back(line.substr(start, tab - start));
    start = tab + 1;
  }
}

std::optional<std::size_t> SourceTable::Column(const std::string& name) const {
  for (const auto& [n, i] : index_)
    if (n == name) return i;
  return std::nullopt;
}

const std::string& SourceTable::Field(const SourceRow& row, const std::string& name) const {
  // Field returns a reference, so the empty result needs an object that outlives the call.
  static const std::string empty;
  auto c = Column(name);
  if (!c || *c >= row.fields.size()) return empty;
  return row.fields[*c];
}

SourceTable SourceTable::Parse(const std::string& textIn, const std::string& file, Diagnostics& diag) {
  SourceTable table;
  table.file = file;
  std::string_view text(textIn);
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::size_t pos = 0, lineNo = 0;
  bool haveHeader = false;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(pos, end - pos));
    pos = end + 1;
    // Counted before empty lines are skipped, so messages show the line number an editor shows.
    ++lineNo;
    // Removes the CR of a CR LF ending; otherwise it would stick to the last field and the last
    // column name.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    auto fields = SplitTabs(line);
    if (!haveHeader) {
      haveHeader = true;
      std::set<std::string> seen;
      for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].empty()) diag.Error(file, lineNo, "header: column " + std::to_string(i + 1) + " has no name");
        if (!seen.insert(fields[i]).second) diag.Error(file, lineNo, "header: column " + fields[i] + " appears twice");
        table.index_.emplace_back(fields[i], i);
      }
      table.header = std::move(fields);
      continue;
    }
    // Dropping such a row keeps the rule that every row in `rows` has one field per header column.
    if (fields.size() != table.header.size()) {
      diag.Error(file, lineNo,
                 std::to_string(fields.size()) + " fields, the header has " + std::to_string(table.header.size()));
      continue;
    }
    table.rows.push_back({lineNo, std::move(fields)});
  }
  if (!haveHeader) diag.Error(file, 0, "no header line");
  return table;
}

std::optional<SourceTable> SourceTable::Load(const std::filesystem::path& path, const std::string& file,
                                             Diagnostics& diag) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    diag.Error(file, 0, "cannot be read");
    return std::nullopt;
  }
  std::ostringstream s;
  s << in.rdbuf();
  return Parse(s.str(), file, diag);
}

}  // namespace content
