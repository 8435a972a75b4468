/*
 * Exercises the reader for semicolon-separated tables on three levels. ReadTable returns all rows
 * at once, TableReader hands out one record at a time with its line number, and ReadKeyedTexts
 * stores the second field under the first in a map the caller owns. The quoting rules matter most,
 * since a quoted field may hold semicolons and line breaks.
 */
#include <gtest/gtest.h>

#include "engine/text/table_reader.h"

using namespace engine;
using Rows = std::vector<std::vector<std::string>>;

struct TableCase {
  const char* name;
  std::string text;
  Rows rows;
  // Lines count from 1, so 0 is free to mean that every quote was closed.
  std::size_t unclosedQuoteLine = 0;
};

TEST(TableReader, ReadsEveryRuleOfTheFormat) {
  const TableCase cases[] = {
      {"plain rows, LF", "a;b\nc;d\n", {{"a", "b"}, {"c", "d"}}},
      {"CR and CR LF end records; no final break", "a;b\r\nc;d\re;f", {{"a", "b"}, {"c", "d"}, {"e", "f"}}},
      {"byte-order mark skipped, only at the start", "\xEF\xBB\xBF" "k;v\n\xEF\xBB\xBF;x",
       {{"k", "v"}, {"\xEF\xBB\xBF", "x"}}},
      {"empty lines skipped, spaces kept", "\n\r\n\ra;b\n\n \n", {{"a", "b"}, {" "}}},
      {"no trimming", " a ; b \n", {{" a ", " b "}}},
      {"key only, key and semicolon", "key\nkey;\n", {{"key"}, {"key", ""}}},
      {"quoted field over two lines, third column", "k;\"Line one\nline two\";x\n",
       {{"k", "Line one\nline two", "x"}}},
      {"every break inside quotes becomes one LF", "k;\"a\r\nb\rc\n\nd\"\n", {{"k", "a\nb\nc\n\nd"}}},
      {"characters after the closing quote are appended", "k;\"ab\"cd;e\n", {{"k", "abcd", "e"}}},
      {"after the closing quote even quotes stand as they are", "k;\"ab\"c\"d\n", {{"k", "abc\"d"}}},
      {"doubled quote is one quote", "k;\"say \"\"hi\"\"\"\n", {{"k", "say \"hi\""}}},
      {"empty quoted field and a quote of its own", "\"\";\"\"\"\"\n", {{"", "\""}}},
      {"quote inside an unquoted field is ordinary", "k;a\"b\"\n", {{"k", "a\"b\""}}},
      {"semicolon inside quotes", "k;\"a;b\";c\n", {{"k", "a;b", "c"}}},
      {"first row is data, trailing semicolon gives an empty field", "Key;Text;\n",
       {{"Key", "Text", ""}}},
      {"unclosed quote runs to the end of the text", "a;b\nk;\"open\nx;y\r\n", {{"a", "b"}, {"k", "open\nx;y\n"}}, 2},
      {"empty text", "", {}},
      {"only a byte-order mark and breaks", "\xEF\xBB\xBF\r\n\n", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Table t = ReadTable(c.text);
    EXPECT_EQ(t.rows, c.rows);
    EXPECT_EQ(t.unclosedQuoteLine, c.unclosedQuoteLine);
  }
}

TEST(TableReader, CountsLinesAcrossQuotedBreaks) {
  TableReader reader("a\n\"x\r\ny\";z\n\nb\rc");
  std::vector<std::string> fields;
  std::vector<std::size_t> lines;
  while (reader.Next(fields)) lines.push_back(reader.RecordLine());
  EXPECT_EQ(lines, (std::vector<std::size_t>{1, 2, 5, 6}));
  // The call that finds no further record also clears the fields of the last one.
  EXPECT_TRUE(fields.empty());
}

TEST(TableReader, KeyedTextsFollowTheLocalizationRules) {
  std::unordered_map<std::string, std::string> texts{{"Kept", "from before"}, {"Dup", "old"}};
  const std::string table =
      "Only.Key\n"
      "Key.Semicolon;\n"
      "Empty.Quoted;\"\";ignored\n"
      "Dup;first\n"
      "Multi;\"Line one\nline two\";x\n"
      "Dup;second\n"
      "Dup;\n";  // an empty text does not clear the earlier one
  KeyedTextsResult r = ReadKeyedTexts(table, texts);
  // Stored texts are counted, not distinct keys: Dup twice and Multi once make 3.
  EXPECT_EQ(r.stored, 3u);
  EXPECT_EQ(r.unclosedQuoteLine, 0u);
  EXPECT_EQ(texts.count("Only.Key"), 0u);
  EXPECT_EQ(texts.count("Key.Semicolon"), 0u);
  // A quoted empty text is treated like a missing one, and the third field does not stand in for
  // it.
  EXPECT_EQ(texts.count("Empty.Quoted"), 0u);
  EXPECT_EQ(texts.at("Dup"), "second");
  EXPECT_EQ(texts.at("Multi"), "Line one\nline two");
  EXPECT_EQ(texts.at("Kept"), "from before");

  // A second file read into the same map wins for the keys it holds.
  ReadKeyedTexts("Dup;third\n", texts);
  EXPECT_EQ(texts.at("Dup"), "third");
}
