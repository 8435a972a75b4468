/*
 * Decodes and encodes UTF-8 around a single decoder: counting and index lookup both step through
 * it, so they agree on how many code points a malformed string holds.
 */
#include "engine/render/utf8.h"

namespace engine::utf8 {

// `pos` must be below s.size(); it isn't checked here. Each return moves `pos` on by at least one
// byte, which is what ends the callers' loops.
char32_t Next(std::string_view s, std::size_t& pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char c = byte(pos);
  int extra = 0;
  char32_t cp = 0;
  if (c < 0x80) {
    ++pos;
    return c;
  } else if ((c & 0xE0) == 0xC0) {
    extra = 1;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    extra = 2;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    extra = 3;
    cp = c & 0x07;
  } else {
    ++pos;
    return 0xFFFD;
  }
  // The two bytes E2 82 alone need index 2 of a string of size 2, so each of them becomes its own
  // U+FFFD.
  if (pos + static_cast<std::size_t>(extra) >= s.size()) {  // truncated sequence
    ++pos;
    return 0xFFFD;
  }
  for (int i = 1; i <= extra; ++i) {
    const unsigned char n = byte(pos + static_cast<std::size_t>(i));
    if ((n & 0xC0) != 0x80) {
      ++pos;
      return 0xFFFD;
    }
    // Six payload bits per byte: E2 82 AC goes 0x2, 0x82, 0x20AC.
    cp = (cp << 6) | (n & 0x3F);
  }
  pos += static_cast<std::size_t>(extra) + 1;
  // C0 80 would be a second spelling of 0. `pos` is already past the sequence, so a rejected value
  // yields one U+FFFD for all its bytes.
  const bool overlong = (extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000);
  if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
  return cp;
}

void Append(std::string& out, char32_t cp) {
  // Replaced before the length is chosen, so whatever is appended decodes again; U+FFFD itself
  // takes three bytes.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::size_t Length(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t pos = 0; pos < s.size(); ++n) Next(s, pos);
  return n;
}

std::size_t OffsetOf(std::string_view s, std::size_t index) {
  std::size_t pos = 0;
  for (std::size_t i = 0; i < index && pos < s.size(); ++i) Next(s, pos);
  return pos;
}

}  // namespace engine::utf8
