/*
 * Pins down how GermanCulture writes numbers, changes case and compares texts. Decimals follow a
 * comma, groups of three are parted by dots, and the general form switches to an exponent for very
 * large or small values. Doubles and 64-bit integers are tested apart, because integers must not
 * lose digits on the way.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/text/german.h"

using namespace engine;

TEST(GermanCulture, NumberFormats) {
  struct Case {
    double value;
    int decimals;
    const char* fixed;
    const char* grouped;
  };
  // The double nearest to 1.005 lies slightly below it, so rounding the binary value would give
  // 1,00. The expected 1,01 needs rounding on the short decimal form.
  const Case cases[] = {
      {3.14159, 2, "3,14", "3,14"},
      {12345.678, 2, "12345,68", "12.345,68"},
      {12345.0, 0, "12345", "12.345"},
      {1234.0, 0, "1234", "1.234"},  // four digits are grouped too
      {-1234567.891, 1, "-1234567,9", "-1.234.567,9"},
      {2.5, 0, "3", "3"},  // midpoints away from zero
      {-2.5, 0, "-3", "-3"},
      {0.125, 2, "0,13", "0,13"},
      {1.005, 2, "1,01", "1,01"},  // judged on the number as written
      {2.675, 2, "2,68", "2,68"},
      {-0.001, 2, "0,00", "0,00"},  // no sign on a rounded zero
      {-0.0, 1, "0,0", "0,0"},
      {7.0, 3, "7,000", "7,000"},
      {999.996, 2, "1000,00", "1.000,00"},
      {1.5, -4, "2", "2"},  // negative decimals count as 0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " / " << c.decimals);
    EXPECT_EQ(GermanCulture::FormatFixed(c.value, c.decimals), c.fixed);
    EXPECT_EQ(GermanCulture::FormatGrouped(c.value, c.decimals), c.grouped);
  }
  EXPECT_EQ(GermanCulture::FormatFixed(std::nan(""), 2), "NaN");
  EXPECT_EQ(GermanCulture::FormatGrouped(-std::numeric_limits<double>::infinity(), 2), "-∞");
  EXPECT_EQ(GermanCulture::FormatFixed(0.5, 20), "0,50000000000000000000");  // beyond the cache
}

TEST(GermanCulture, IntegersStayExact) {
  const std::int64_t min = std::numeric_limits<std::int64_t>::min();
  // The magnitude of this value does not fit in int64, so simply negating it would overflow.
  EXPECT_EQ(GermanCulture::FormatGrouped(min, 0), "-9.223.372.036.854.775.808");
  // This is 2^53 + 1, which a double cannot hold; a detour through double would end in 992.
  EXPECT_EQ(GermanCulture::FormatFixed(std::int64_t{9007199254740993}, 1), "9007199254740993,0");
  EXPECT_EQ(GermanCulture::FormatGeneral(std::int64_t{-12345}), "-12345");
  // The width counts digits without the sign: 42 is padded to 0042 and the minus goes in front.
  EXPECT_EQ(GermanCulture::FormatDecimal(-42, 4), "-0042");
  EXPECT_EQ(GermanCulture::FormatDecimal(min, 0), "-9223372036854775808");
}

TEST(GermanCulture, GeneralFormOfDoubles) {
  // Fifteen significant digits are kept, so the sum 0.30000000000000004 shows as 0,3. Rounding
  // comes before the choice of form: 999999999999999.9 rounds up to 1E+15.
  const std::pair<double, const char*> cases[] = {
      {0.1 + 0.2, "0,3"},     {3.0, "3"},          {-123.456, "-123,456"},
      {1.0 / 3, "0,333333333333333"},               {123456789012345.0, "123456789012345"},
      {1e15, "1E+15"},        {1.5e-7, "1,5E-07"}, {0.0001, "0,0001"}, {0.00001, "1E-05"}, {-2.5e20, "-2,5E+20"},
      {999999999999999.9, "1E+15"},                 {0.0, "0"},
  };
  for (auto [value, text] : cases) EXPECT_EQ(GermanCulture::FormatGeneral(value), text) << value;
}

TEST(GermanCulture, CaseMapping) {
  EXPECT_EQ(GermanCulture::ToUpper("Straße"), "STRASSE");
  EXPECT_EQ(GermanCulture::ToUpper("größer, äöü, ﬁx"), "GRÖSSER, ÄÖÜ, FIX");
  EXPECT_EQ(GermanCulture::ToUpper("ẞ"), "ẞ");
  EXPECT_EQ(GermanCulture::ToLower("STRASSE ÄÖÜ"), "strasse äöü");
  // The literal is split because a hex escape would otherwise take the b as another digit.
  EXPECT_EQ(GermanCulture::ToUpper("a\xff" "b"), "A\xEF\xBF\xBD" "B");  // invalid byte -> U+FFFD
  EXPECT_EQ(GermanCulture::ToUpper(""), "");
}

TEST(GermanCulture, CompareSortsUmlautsBesideTheirLetters) {
  // Compared by bytes, Ä would come after every ASCII letter and so after Belgien.
  EXPECT_LT(GermanCulture::Compare("Ägypten", "Belgien"), 0);
  EXPECT_GT(GermanCulture::Compare("Österreich", "Niederlande"), 0);
  EXPECT_LT(GermanCulture::Compare("Österreich", "Polen"), 0);
  EXPECT_EQ(GermanCulture::Compare("Chile", "Chile"), 0);
}
