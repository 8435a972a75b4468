// utf8.h — the few UTF-8 operations the text code needs.
//
// Malformed bytes decode as U+FFFD one byte at a time, so a broken string
// still shows (and never loops or reads past its end).
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace engine::utf8 {

// Decodes the code point at `pos` and advances `pos` past it.
char32_t Next(std::string_view s, std::size_t& pos);
// Appends the UTF-8 form of `cp` (invalid values append U+FFFD).
void Append(std::string& out, char32_t cp);
// Number of code points.
std::size_t Length(std::string_view s);
// Byte offset of the code point with index `index` (s.size() when past the end).
std::size_t OffsetOf(std::string_view s, std::size_t index);

}  // namespace engine::utf8
