/*
 * Validators and converters for request text that keep no state between calls and work on single
 * bytes, without locale or character tables. The e-mail check calls the UTF-8 check first; the
 * others stand alone. Counting code points gives a true count only for text that has already
 * passed the UTF-8 check.
 */
#include "server/text_checks.h"

#include <charconv>

namespace spl::server {

bool IsValidUtf8(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t length = 0;
    std::uint32_t cp = 0;
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      cp = c & 0x07;
    } else {
      return false;  // continuation byte, C0/C1 overlong lead, or past F4
    }
    // Must come before the loop below, which would otherwise read past the end when a sequence is
    // cut off.
    if (i + length > n) return false;
    for (std::size_t k = 1; k < length; ++k) {
      auto cc = static_cast<unsigned char>(text[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      // Each continuation byte adds its low six bits: E2 82 AC starts with 2, becomes 0x82, then
      // 0x20AC.
      cp = (cp << 6) | (cc & 0x3F);
    }
    // The lead byte alone cannot rule these out: E0 80 AF would decode to 0x2F and ED A0 80 to the
    // surrogate 0xD800. Two-byte forms need no such test, as a C2 lead already starts at 0x80.
    if (length == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) return false;
    if (length == 4 && (cp < 0x10000 || cp > 0x10FFFF)) return false;
    i += length;
  }
  return true;
}

bool HasControlCharacters(std::string_view text) {
  for (char ch : text) {
    // Where char is signed, bytes from 0x80 up would be negative without the cast and count as
    // control characters.
    auto c = static_cast<unsigned char>(ch);
    if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F) return true;
  }
  return false;
}

std::size_t CodePointCount(std::string_view text) {
  std::size_t count = 0;
  for (char ch : text) {
    // Counts the bytes that start a character, so C3 A9 adds one, not two.
    if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++count;
  }
  return count;
}

bool IsValidEmailAddress(std::string_view email) {
  if (email.size() < 3 || email.size() > 254 || !IsValidUtf8(email)) return false;
  for (char ch : email) {
    auto c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c == 0x7F) return false;
    // Characters that would break a mail header or an address list.
    if (c == '<' || c == '>' || c == ',' || c == ';' || c == '"' || c == '\\') return false;
  }
  std::size_t at = email.find('@');
  if (at == std::string_view::npos || at == 0 || email.find('@', at + 1) != std::string_view::npos) {
    return false;
  }
  std::string_view domain = email.substr(at + 1);
  std::size_t dot = domain.find('.');
  // A dot was found, so the domain is not empty and front() and back() may be called.
  if (dot == std::string_view::npos || domain.front() == '.' || domain.back() == '.') return false;
  return true;
}

std::optional<std::int64_t> ParseInteger(std::string_view text, std::int64_t min,
                                         std::int64_t max) {
  // Twenty characters hold the longest 64-bit value, "-9223372036854775808".
  if (text.empty() || text.size() > 20) return std::nullopt;
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that is no digit, so "12x" parses as 12 but leaves
  // `end` short of the text's end.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value < min || value > max) return std::nullopt;
  return value;
}

bool IsValidDatabaseName(std::string_view name) {
  if (name.empty() || name.size() > 64 || name.front() == '.') return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

bool IsValidDate(std::string_view date) {
  if (date.size() != 10 || date[4] != '-' || date[7] != '-') return false;
  // Gives -1 when a character is no digit, which the lower bounds below then refuse.
  auto digits = [&](std::size_t from, std::size_t count) {
    int value = 0;
    for (std::size_t i = from; i < from + count; ++i) {
      if (date[i] < '0' || date[i] > '9') return -1;
      value = value * 10 + (date[i] - '0');
    }
    return value;
  };
  int year = digits(0, 4), month = digits(5, 2), day = digits(8, 2);
  if (year < 1900 || month < 1 || month > 12 || day < 1) return false;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  // The index relies on the month having been checked above. 2000 has a 29 February, 1900 has not.
  int limit = month == 2 && leap ? 29 : kDays[month - 1];
  return day <= limit;
}

std::string ToHex(const unsigned char* bytes, std::size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out(size * 2, '0');
  for (std::size_t i = 0; i < size; ++i) {
    out[2 * i] = kDigits[bytes[i] >> 4];
    out[2 * i + 1] = kDigits[bytes[i] & 0x0F];
  }
  return out;
}

}  // namespace spl::server
