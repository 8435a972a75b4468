// table_reader.h — the semicolon table of the localization bundle.
//
// The format, exactly as the texts are written:
//   - UTF-8; one leading byte-order mark (EF BB BF) is skipped.
//   - A record ends at a line break: LF, CR, or CR LF (one break, not two).
//   - Fields are separated by ';'. There is no header row.
//   - A field whose first character is '"' is quoted. It runs to the next '"'
//     that is not doubled; '""' inside stands for one '"'. A line break inside
//     (LF, CR or CR LF) continues the field on the next line and becomes one
//     LF in the text. Whatever stands between the closing quote and the next
//     ';' (or the line end) is appended to the field as it stands, quotes
//     included: "ab"cd;  gives  abcd.
//   - Any other field runs to the next ';' or the line end and is taken
//     exactly, without trimming; a '"' inside it is an ordinary character.
//   - Empty lines (no characters at all) are skipped; a line holding only
//     spaces is a record of one field.
//   - A quoted field that never closes runs to the end of the text and
//     swallows every line after it. That is the format's rule and is kept;
//     the reader reports the line where such a field opened so that a loader
//     can warn about the table (`UnclosedQuoteLine`).
//
//   engine::TableReader reader(text);
//   std::vector<std::string> fields;
//   while (reader.Next(fields)) { ... fields[0] ... }
//
// `ReadKeyedTexts` applies the localization rule on top: column 1 is the key,
// column 2 the text, further columns are ignored; a row with fewer than two
// columns or an empty text adds nothing; a later row wins over an earlier one.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class TableReader {
 public:
  // Reads from `text`, which must outlive the reader. Never fails: every text
  // is some table (at worst one without rows).
  explicit TableReader(std::string_view text);

  // Reads the next record into `fields` (replacing what it held; its strings'
  // storage is reused, which keeps a long table cheap). Returns false at the
  // end of the text, leaving `fields` empty. A record has at least one field.
  bool Next(std::vector<std::string>& fields);

  // 1-based line on which the record last returned by `Next` began.
  std::size_t RecordLine() const { return recordLine_; }
  // 1-based line of the first quoted field that ran to the end of the text
  // without its closing quote; 0 while there is none.
  std::size_t UnclosedQuoteLine() const { return unclosedQuoteLine_; }

 private:
  void ReadField(std::string& field);
  void SkipLineBreak();

  std::string_view text_;
  std::vector<std::string> spare_;  // strings of longer earlier records, for reuse
  std::size_t pos_ = 0;
  std::size_t line_ = 1;
  std::size_t recordLine_ = 0;
  std::size_t unclosedQuoteLine_ = 0;
};

// A whole table at once.
struct Table {
  std::vector<std::vector<std::string>> rows;
  std::size_t unclosedQuoteLine = 0;  // as TableReader::UnclosedQuoteLine
};
Table ReadTable(std::string_view text);

struct KeyedTextsResult {
  std::size_t stored = 0;             // rows that set a text (later duplicates count again)
  std::size_t unclosedQuoteLine = 0;  // as TableReader::UnclosedQuoteLine
};
// Stores column 2 under column 1 for every row with at least two columns and
// a non-empty column 2, into `texts` (entries already there are replaced by
// the table's, others kept; so reading files in order lets the later file win).
KeyedTextsResult ReadKeyedTexts(std::string_view text,
                                std::unordered_map<std::string, std::string>& texts);

}  // namespace engine
