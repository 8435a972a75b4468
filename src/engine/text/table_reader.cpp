#include "engine/text/table_reader.h"

namespace engine {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsLineBreak(char c) { return c == '\n' || c == '\r'; }

// First position at or after `pos` holding `a`, CR or LF; `text.size()` if none.
std::size_t FindStop(std::string_view text, std::size_t pos, char a) {
  const char* p = text.data();
  const std::size_t n = text.size();
  while (pos < n) {
    const char c = p[pos];
    if (c == a || c == '\n' || c == '\r') return pos;
    ++pos;
  }
  return n;
}

}  // namespace

TableReader::TableReader(std::string_view text) : text_(text) {
  if (text_.substr(0, kByteOrderMark.size()) == kByteOrderMark) pos_ = kByteOrderMark.size();
}

void TableReader::SkipLineBreak() {
  if (pos_ >= text_.size()) return;
  if (text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') ++pos_;
  ++pos_;
  ++line_;
}

void TableReader::ReadField(std::string& field) {
  field.clear();
  const std::size_t n = text_.size();
  if (pos_ < n && text_[pos_] == '"') {
    const std::size_t openLine = line_;
    ++pos_;
    bool closed = false;
    while (pos_ < n) {
      // Copy the plain run up to the next character that needs a decision.
      std::size_t stop = FindStop(text_, pos_, '"');
      field.append(text_.substr(pos_, stop - pos_));
      pos_ = stop;
      if (pos_ >= n) break;
      if (text_[pos_] == '"') {
        if (pos_ + 1 < n && text_[pos_ + 1] == '"') {
          field.push_back('"');
          pos_ += 2;
          continue;
        }
        ++pos_;
        closed = true;
        break;
      }
      field.push_back('\n');  // any line break inside quotes is one LF
      SkipLineBreak();
    }
    if (!closed && unclosedQuoteLine_ == 0) unclosedQuoteLine_ = openLine;
  }
  // An unquoted field, or what follows a closing quote: as it stands.
  std::size_t stop = FindStop(text_, pos_, ';');
  field.append(text_.substr(pos_, stop - pos_));
  pos_ = stop;
}

bool TableReader::Next(std::vector<std::string>& fields) {
  while (pos_ < text_.size() && IsLineBreak(text_[pos_])) SkipLineBreak();  // empty lines
  if (pos_ >= text_.size()) {
    fields.clear();
    return false;
  }
  recordLine_ = line_;
  std::size_t count = 0;
  for (;;) {
    if (count == fields.size()) {
      if (spare_.empty()) {
        fields.emplace_back();
      } else {
        fields.push_back(std::move(spare_.back()));
        spare_.pop_back();
      }
    }
    ReadField(fields[count++]);
    if (pos_ < text_.size() && text_[pos_] == ';') {
      ++pos_;  // another field follows, if only an empty one at the line end
      continue;
    }
    SkipLineBreak();
    break;
  }
  while (fields.size() > count) {  // keep the surplus strings' storage for later records
    spare_.push_back(std::move(fields.back()));
    fields.pop_back();
  }
  return true;
}

Table ReadTable(std::string_view text) {
  Table table;
  TableReader reader(text);
  std::vector<std::string> fields;
  // Copies are sized to fit, and the reader keeps its own buffers for reuse.
  while (reader.Next(fields)) table.rows.push_back(fields);
  table.unclosedQuoteLine = reader.UnclosedQuoteLine();
  return table;
}

KeyedTextsResult ReadKeyedTexts(std::string_view text,
                                std::unordered_map<std::string, std::string>& texts) {
  KeyedTextsResult result;
  TableReader reader(text);
  std::vector<std::string> fields;
  while (reader.Next(fields)) {
    if (fields.size() < 2 || fields[1].empty()) continue;
    texts.insert_or_assign(std::move(fields[0]), std::move(fields[1]));
    ++result.stored;
  }
  result.unclosedQuoteLine = reader.UnclosedQuoteLine();
  return result;
}

}  // namespace engine
