/*
 * Writes numbers, changes case and compares texts by German rules, mostly through ICU. Fixed and
 * grouped output share FormatWith, which takes a ready formatter from the cache or builds one for
 * rare decimal counts, and Run does the conversion to UTF-8. The general form first works out the
 * decimal exponent to choose between plain and scientific notation. Strings go in and out as
 * UTF-8, and the shared state is a formatter cache for the process and a collator for each thread.
 */
#include "engine/text/german.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <type_traits>

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/unistr.h>

namespace engine {
namespace {

using icu::number::LocalizedNumberFormatter;
using icu::number::NumberFormatter;
using icu::number::Precision;

constexpr int kMaxDecimals = 99;
constexpr int kCachedDecimals = 16;  // formatters for 0..15 decimals are built once

const icu::Locale& German() {
  static const icu::Locale locale("de");
  return locale;
}

// Counts outside the range are pulled to its nearest end, so -3 acts as 0 and 200 as 99.
int ClampDecimals(int decimals) { return std::clamp(decimals, 0, kMaxDecimals); }

LocalizedNumberFormatter Base() {
  return NumberFormatter::withLocale(German())
      .roundingMode(UNUM_ROUND_HALFUP)  // ICU's HALFUP: ties away from zero
      .sign(UNUM_SIGN_NEGATIVE);        // no minus on a zero, rounded or not
}

// Fixed fraction both rounds and pads with zeros. ON_ALIGNED groups from four digits on: 1234 with
// 2 decimals reads 1.234,00.
LocalizedNumberFormatter Make(bool grouped, int decimals) {
  return Base()
      .precision(Precision::fixedFraction(decimals))
      .grouping(grouped ? UNUM_GROUPING_ON_ALIGNED : UNUM_GROUPING_OFF);
}

struct Formatters {
  std::array<std::optional<LocalizedNumberFormatter>, kCachedDecimals> fixed, grouped;
  // 15 significant digits hide binary noise: 0.1 + 0.2 reads 0,3 and not 0,30000000000000004.
  LocalizedNumberFormatter general =
      Base().precision(Precision::maxSignificantDigits(15)).grouping(UNUM_GROUPING_OFF);
  // The exponent has a sign and at least two digits, as in 1E+15 or 1E-05.
  LocalizedNumberFormatter scientific =
      Base()
          .precision(Precision::maxSignificantDigits(15))
          .grouping(UNUM_GROUPING_OFF)
          .notation(icu::number::Notation::scientific()
                        .withExponentSignDisplay(UNUM_SIGN_ALWAYS)
                        .withMinExponentDigits(2));
  LocalizedNumberFormatter plainInteger = Base().grouping(UNUM_GROUPING_OFF);
  // Fills every slot of both tables, which is why FormatWith can dereference an optional without
  // testing it.
  Formatters() {
    for (int d = 0; d < kCachedDecimals; ++d) {
      fixed[d] = Make(false, d);
      grouped[d] = Make(true, d);
    }
  }
};

const Formatters& Cache() {
  static const Formatters formatters;  // built once, thread-safe; formatting is const
  return formatters;
}

std::string ToUtf8(const icu::UnicodeString& s) {
  std::string out;
  s.toUTF8String(out);
  return out;
}

template <typename Value>
std::string Run(const LocalizedNumberFormatter& f, Value value) {
  // ICU calls do nothing once `status` holds a failure, so the one check after the last call
  // covers them all.
  UErrorCode status = U_ZERO_ERROR;
  icu::number::FormattedNumber n;
  // Integers go through formatInt because a detour through double would lose digits above 2^53.
  if constexpr (std::is_same_v<Value, double>)
    n = f.formatDouble(value, status);
  else
    n = f.formatInt(value, status);
  icu::UnicodeString text = n.toString(status);
  if (U_FAILURE(status)) return {};  // only when ICU runs out of memory
  return ToUtf8(text);
}

template <typename Value>
std::string FormatWith(bool grouped, Value value, int decimals) {
  decimals = ClampDecimals(decimals);
  if (decimals < kCachedDecimals) {
    const auto& table = grouped ? Cache().grouped : Cache().fixed;
    return Run(*table[decimals], value);
  }
  // From 16 decimals up the formatter is built anew on each call, which is slower but gives the
  // same kind of output.
  return Run(Make(grouped, decimals), value);
}

}  // namespace

std::string GermanCulture::FormatFixed(double value, int decimals) {
  return FormatWith(false, value, decimals);
}
std::string GermanCulture::FormatFixed(std::int64_t value, int decimals) {
  return FormatWith(false, value, decimals);
}
std::string GermanCulture::FormatGrouped(double value, int decimals) {
  return FormatWith(true, value, decimals);
}
std::string GermanCulture::FormatGrouped(std::int64_t value, int decimals) {
  return FormatWith(true, value, decimals);
}

std::string GermanCulture::FormatGeneral(double value) {
  // Infinity and NaN have no exponent to read, and zero needs none, so they skip the test below.
  if (!std::isfinite(value) || value == 0) return Run(Cache().general, value);
  // The exponent after rounding to 15 digits decides, so 999999999999999.9
  // (which rounds to 1E+15) is written the way it will read.
  char digits[32];
  // One digit before the point and 14 after it make 15, the same precision as the formatters. The
  // longest output, with a sign and a three-digit exponent, fits the buffer.
  std::snprintf(digits, sizeof digits, "%.14e", value);
  const char* e = std::strchr(digits, 'e');
  const int exponent = e ? std::atoi(e + 1) : 0;
  // 0.0001 has exponent -4 and stays 0,0001, while 0.00001 has -5 and reads 1E-05. At the upper
  // end, 14 is still plain and 15 is scientific.
  if (exponent >= 15 || exponent <= -5) return Run(Cache().scientific, value);
  return Run(Cache().general, value);
}

std::string GermanCulture::FormatGeneral(std::int64_t value) {
  return Run(Cache().plainInteger, value);
}

std::string GermanCulture::FormatDecimal(std::int64_t value, int digits) {
  digits = ClampDecimals(digits);
  // Built by hand: ICU would group or localise, and "D" does neither.
  const bool negative = value < 0;
  // Magnitude without overflow for INT64_MIN.
  std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value)
                                     : static_cast<std::uint64_t>(value);
  // The sign is added after padding and does not count as a digit: -7 with 3 digits gives -007. A
  // longer number is kept whole.
  std::string body = std::to_string(magnitude);
  if (body.size() < static_cast<std::size_t>(digits))
    body.insert(0, static_cast<std::size_t>(digits) - body.size(), '0');
  return negative ? "-" + body : body;
}

std::string GermanCulture::ToUpper(std::string_view text) {
  icu::UnicodeString s = icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  // The result can be longer than the input, since ß has no single capital in this mapping:
  // "straße" becomes "STRASSE". ToLower does not undo that.
  return ToUtf8(s.toUpper(German()));
}

std::string GermanCulture::ToLower(std::string_view text) {
  icu::UnicodeString s = icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  return ToUtf8(s.toLower(German()));
}

// Collation puts "Äpfel" before "Zebra", where a plain byte comparison would put it after.
int GermanCulture::Compare(std::string_view a, std::string_view b) {
  // One collator per thread: ICU collators are not safe to share while comparing.
  thread_local std::unique_ptr<icu::Collator> collator = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> c(icu::Collator::createInstance(German(), status));
    // The initialiser runs once per thread, so a thread whose collator could not be created
    // compares by bytes from then on.
    if (U_FAILURE(status)) c.reset();
    return c;
  }();
  if (!collator) return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
  UErrorCode status = U_ZERO_ERROR;
  UCollationResult r = collator->compareUTF8(
      icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
      icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
  if (U_FAILURE(status)) return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
  // Equal is the collator's verdict, so 0 does not prove that both strings have the same bytes.
  return r == UCOL_LESS ? -1 : (r == UCOL_EQUAL ? 0 : 1);
}

}  // namespace engine
