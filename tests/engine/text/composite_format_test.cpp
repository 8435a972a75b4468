/*
 * Checks FormatComposite, which fills numbered placeholders with arguments and writes numbers the
 * German way. One table pairs formats with the expected text, the other pairs faulty formats with
 * the exact error message. Success and failure come back in the same FormatResult, so a caller
 * tests the result before using its text.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/text/composite_format.h"

using namespace engine;

TEST(CompositeFormat, FillsPlaceholders) {
  // The placeholders below index this list: 0 is a text, 1 an int, 2 and 3 are doubles, 4 is a
  // 64-bit integer.
  const std::vector<FormatArg> args{"Anna", 12345, 3.14159, -2.5, std::int64_t{7}};
  const std::pair<const char*, const char*> cases[] = {
      {"Hallo {0}!", "Hallo Anna!"},
      {"{0}{0} {1}", "AnnaAnna 12345"},
      {"{2:F2} {2:f1} {2:F0}", "3,14 3,1 3"},
      {"{1:N0} {1:N2} {1:N}", "12.345 12.345,00 12.345,00"},
      {"{2} {3}", "3,14159 -2,5"},
      {"{3:F0}", "-3"},
      {"{4:D3} {4:d}", "007 7"},
      {"{{0}} {{{0}}} }}{{", "{0} {Anna} }{"},
      {"[{0,6}] [{0,-6}] [{1,3}]", "[  Anna] [Anna  ] [12345]"},
      {"[{1 , 7:N0}]", "[ 12.345]"},
      {"{0:F2}", "Anna"},  // a text ignores its format
      {"{0:}", "Anna"},
      {"ohne Platzhalter", "ohne Platzhalter"},
      {"", ""},
  };
  for (auto [format, expected] : cases) {
    FormatResult r = FormatComposite(format, args);
    EXPECT_TRUE(r.ok()) << format << ": " << r.error;
    EXPECT_EQ(r.text, expected) << format;
  }
  // In UTF-8 both letters take two bytes. Counted in bytes the text would already exceed width 3
  // and get no padding; as two characters it gets one space.
  EXPECT_EQ(FormatComposite("[{0,3}]", {"ßä"}).text, "[ ßä]");  // width in characters, not bytes
}

TEST(CompositeFormat, FailuresAreReportedNotThrown) {
  // Offsets count from 0 at the start of the format: in the first row "{0} und " is 8 long, so the
  // second brace stands at 8.
  const std::pair<const char*, const char*> cases[] = {
      {"{0} und {2}", "placeholder {2} at offset 8 has no argument (2 given)"},
      {"a } b", "lone '}' at offset 2"},
      {"{", "'{' without a valid argument number at offset 0"},
      {"{x}", "'{' without a valid argument number at offset 0"},
      {"{-1}", "'{' without a valid argument number at offset 0"},
      {"{ 0}", "'{' without a valid argument number at offset 0"},
      {"{0", "placeholder at offset 0 is not closed"},
      {"{0:F2", "placeholder at offset 0 is not closed"},
      {"{0:F{1}}", "placeholder at offset 0 is not closed"},
      {"{0,}", "placeholder at offset 0 has a bad alignment"},
      {"{0,10001}", "placeholder at offset 0 has a bad alignment"},
      {"{1000000}", "'{' without a valid argument number at offset 0"},
      {"{1:D2}", "placeholder {1} at offset 0: format \"D2\" needs an integer"},
      {"{1:E3}", "placeholder {1} at offset 0: unsupported format \"E3\""},
      {"{1:0.00}", "placeholder {1} at offset 0: unsupported format \"0.00\""},
      {"{1:F100}", "placeholder {1} at offset 0: unsupported format \"F100\""},
      {"{1:G5}", "placeholder {1} at offset 0: unsupported format \"G5\""},
  };
  for (auto [format, error] : cases) {
    FormatResult r = FormatComposite(format, {"x", 2.5});
    EXPECT_FALSE(r) << format;
    EXPECT_EQ(r.error, error) << format;
    // No partial text is left, even where an earlier placeholder, such as {0} in the first row,
    // could be filled.
    EXPECT_EQ(r.text, "") << format;
  }
  FormatResult none = FormatComposite("Noch {0} Sekunden", std::span<const FormatArg>());
  EXPECT_EQ(none.error, "placeholder {0} at offset 5 has no argument (0 given)");
}
