// german.h — numbers and letter case in the German culture ("de").
//
// The app writes German only, so the culture is fixed rather than chosen:
// decimal comma, full stop between groups of three digits, hyphen-minus for
// negative numbers. Built on ICU; the C++ locale "de_DE.UTF-8" is not needed.
//
//   GermanCulture::FormatFixed(3.14159, 2)     "3,14"        (.NET "F2")
//   GermanCulture::FormatGrouped(12345.0, 0)   "12.345"      (.NET "N0")
//   GermanCulture::FormatGrouped(12345.678, 2) "12.345,68"   (.NET "N2")
//   GermanCulture::ToUpper("Straße")           "STRASSE"
//
// Rounding: a number is rounded to the given decimals half away from zero,
// as .NET does for its "F" and "N" formats (2.5 -> "3", -2.5 -> "-3"). The
// midpoint is judged on the shortest decimal form that reads back as the
// same double, i.e. on the number as it was written: 1.005 -> "1,01" and
// 2.675 -> "2,68" (their binary values lie a hair below, but nobody wrote
// those). A negative number that rounds to zero is written without a sign
// ("-0,001" with 2 decimals is "0,00"), as the .NET Framework runtime does.
// Not-a-number is "NaN", infinities are "∞" and "-∞".
//
// Decimals below 0 count as 0, above 99 as 99 (the range .NET accepts).
// Every call may be made from any thread.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class GermanCulture {
 public:
  // Fixed-point: no grouping ("F<decimals>"): -1234.5, 1 -> "-1234,5".
  static std::string FormatFixed(double value, int decimals);
  static std::string FormatFixed(std::int64_t value, int decimals);

  // Grouped by thousands ("N<decimals>"): 1234567.891, 2 -> "1.234.567,89".
  // Every number of four or more integer digits is grouped (1234 -> "1.234").
  static std::string FormatGrouped(double value, int decimals);
  static std::string FormatGrouped(std::int64_t value, int decimals);

  // The general form a value takes without a format ("G", as in "{0}"):
  // integers as plain digits ("-12345"); doubles with up to 15 significant
  // digits and no grouping ("0,3" for 0.1 + 0.2, "3" for 3.0), in scientific
  // notation when the decimal exponent is 15 or more, or -5 or less ("1E+15",
  // "1E-05", "1,5E-07"; but "0,0001"), as .NET writes them.
  static std::string FormatGeneral(double value);
  static std::string FormatGeneral(std::int64_t value);

  // Integers padded with leading zeros to at least `digits` digits ("D<digits>"):
  // -42, 4 -> "-0042". Digits are limited to 0..99 as above.
  static std::string FormatDecimal(std::int64_t value, int digits);

  // Upper- and lower-case by ICU's full case mapping for German: "ß" becomes
  // "SS" (so "Straße" -> "STRASSE"), the capital "ẞ" stays as it is, "ﬁ" ->
  // "FI". Lower-casing does not turn "SS" back into "ß". Invalid UTF-8
  // sequences come out as U+FFFD.
  static std::string ToUpper(std::string_view text);
  static std::string ToLower(std::string_view text);

  // Culture-aware ordering for sorted lists shown to people (umlauts beside
  // their base letters: "Ägypten" sorts before "Belgien"). Negative, zero or
  // positive like strcmp.
  static int Compare(std::string_view a, std::string_view b);
};

}  // namespace engine
