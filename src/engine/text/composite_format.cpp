/*
 * Expands numbered placeholders in a single pass from left to right. FormatComposite copies plain
 * stretches, resolves doubled braces, parses each placeholder's index, width and format item, and
 * hands the argument to FormatValue, which picks the German number routine by the item's letter.
 * The result is then padded and appended. The first error ends the pass and discards the text
 * built so far, so a caller never sees half a result.
 */
#include "engine/text/composite_format.h"

#include <charconv>

#include "engine/text/german.h"

namespace engine {
namespace {

constexpr int kMaxIndex = 1'000'000;  // as .NET
constexpr int kMaxWidth = 10'000;     // a label never needs more; bounds the padding
constexpr int kMaxDigits = 99;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads decimal digits at `pos` into `value`, up to `limit` (exclusive).
// Returns false when there are none or the number reaches the limit.
bool ReadNumber(std::string_view s, std::size_t& pos, int limit, int& value) {
  std::size_t start = pos;
  long long v = 0;
  while (pos < s.size() && IsDigit(s[pos])) {
    v = v * 10 + (s[pos] - '0');
    // Checking after each digit keeps `v` below the limit before the next multiplication, so a
    // digit run of any length cannot overflow.
    if (v >= limit) return false;
    ++pos;
  }
  value = static_cast<int>(v);
  return pos > start;
}

void SkipSpaces(std::string_view s, std::size_t& pos) {
  while (pos < s.size() && s[pos] == ' ') ++pos;
}

// UTF-8 continuation bytes have the form 10xxxxxx and are skipped: "für" has 4 bytes but counts as
// 3.
std::size_t CodePoints(std::string_view s) {
  std::size_t n = 0;
  for (char c : s)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

std::string At(std::size_t offset) { return " at offset " + std::to_string(offset); }

}  // namespace

bool FormatValue(const FormatArg& arg, std::string_view format, std::string& out, std::string& error) {
  // Text leaves before the format is parsed, so even an invalid item is accepted for it.
  if (const auto* text = std::get_if<std::string>(&arg.value())) {
    out = *text;
    return true;
  }
  char letter = format.empty() ? 'G' : format[0];
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  // -1 means that no digits were given, which keeps "F" (2 decimals) apart from "F0" (none).
  int digits = -1;
  if (format.size() > 1) {
    std::string_view rest = format.substr(1);
    int d = 0;
    auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), d);
    // The number must fill the rest of the item: "F2x" stops at the x and fails, "F-1" is
    // negative, and "F100" is above the maximum.
    if (ec != std::errc() || end != rest.data() + rest.size() || d < 0 || d > kMaxDigits) {
      error = "unsupported format \"" + std::string(format) + "\"";
      return false;
    }
    digits = d;
  }
  const auto* integer = std::get_if<std::int64_t>(&arg.value());
  // Strings have already returned, so a value that is not an integer must be a double here.
  const double number = integer ? static_cast<double>(*integer) : std::get<double>(arg.value());
  switch (letter) {
    case 'G':
      if (digits >= 0) break;  // "G<n>" (significant digits) is not supported
      // Integers keep their own overload throughout, because a double cannot hold every integer
      // above 2^53 exactly.
      out = integer ? GermanCulture::FormatGeneral(*integer) : GermanCulture::FormatGeneral(number);
      return true;
    case 'F':
      out = integer ? GermanCulture::FormatFixed(*integer, digits < 0 ? 2 : digits)
                    : GermanCulture::FormatFixed(number, digits < 0 ? 2 : digits);
      return true;
    case 'N':
      out = integer ? GermanCulture::FormatGrouped(*integer, digits < 0 ? 2 : digits)
                    : GermanCulture::FormatGrouped(number, digits < 0 ? 2 : digits);
      return true;
    case 'D':
      if (!integer) {
        error = "format \"" + std::string(format) + "\" needs an integer";
        return false;
      }
      out = GermanCulture::FormatDecimal(*integer, digits < 0 ? 0 : digits);
      return true;
    default:
      break;
  }
  error = "unsupported format \"" + std::string(format) + "\"";
  return false;
}

FormatResult FormatComposite(std::string_view format, std::span<const FormatArg> args) {
  FormatResult result;
  // Clears the partial text and returns a copy of the result, so every failure has the same form.
  auto fail = [&result](std::string why) {
    result.text.clear();
    result.error = std::move(why);
    return result;
  };
  std::string& out = result.text;
  out.reserve(format.size() + 16 * args.size());
  std::string value;
  std::size_t pos = 0;
  const std::size_t n = format.size();
  while (pos < n) {
    std::size_t brace = format.find_first_of("{}", pos);
    if (brace == std::string_view::npos) {
      out.append(format.substr(pos));
      break;
    }
    out.append(format.substr(pos, brace - pos));
    pos = brace;
    if (format[pos] == '}') {
      // Pairs are taken from the left: "}}}" writes one brace and then fails on the third, at
      // offset 2.
      if (pos + 1 < n && format[pos + 1] == '}') {
        out.push_back('}');
        pos += 2;
        continue;
      }
      return fail("lone '}'" + At(pos));
    }
    // After an escape the scan goes on as plain text, so "{{0}}" comes out as "{0}" and uses no
    // argument.
    if (pos + 1 < n && format[pos + 1] == '{') {
      out.push_back('{');
      pos += 2;
      continue;
    }
    // A placeholder.
    const std::size_t start = pos++;
    int index = 0;
    if (!ReadNumber(format, pos, kMaxIndex, index))
      return fail("'{' without a valid argument number" + At(start));
    SkipSpaces(format, pos);
    int width = 0;
    bool left = false;
    if (pos < n && format[pos] == ',') {
      ++pos;
      SkipSpaces(format, pos);
      if (pos < n && format[pos] == '-') {
        left = true;
        ++pos;
      }
      // The limit is exclusive, hence the + 1: a width of 10000 passes and 10001 fails.
      if (!ReadNumber(format, pos, kMaxWidth + 1, width))
        return fail("placeholder" + At(start) + " has a bad alignment");
      SkipSpaces(format, pos);
    }
    std::string_view item;
    if (pos < n && format[pos] == ':') {
      ++pos;
      // The item runs up to the next brace, so it cannot contain one, not even doubled. Spaces
      // belong to it, so "{0:F1 }" fails for a number.
      std::size_t close = format.find_first_of("{}", pos);
      if (close == std::string_view::npos || format[close] == '{')
        return fail("placeholder" + At(start) + " is not closed");
      item = format.substr(pos, close - pos);
      pos = close;
    }
    if (pos >= n || format[pos] != '}') return fail("placeholder" + At(start) + " is not closed");
    ++pos;
    // Checked only once the placeholder has parsed, so a syntax error is reported before a missing
    // argument.
    if (static_cast<std::size_t>(index) >= args.size())
      return fail("placeholder {" + std::to_string(index) + "}" + At(start) + " has no argument (" +
                  std::to_string(args.size()) + " given)");
    std::string why;
    if (!FormatValue(args[static_cast<std::size_t>(index)], item, value, why))
      return fail("placeholder {" + std::to_string(index) + "}" + At(start) + ": " + why);
    const std::size_t length = CodePoints(value);
    const std::size_t wanted = static_cast<std::size_t>(width);
    // "{0,5:F1}" with 3.14159 gives "3,1", which is 3 long, so 2 spaces go in front. A value
    // longer than the width is never cut.
    const std::size_t pad = wanted > length ? wanted - length : 0;
    if (!left) out.append(pad, ' ');
    out.append(value);
    if (left) out.append(pad, ' ');
  }
  return result;
}

}  // namespace engine
