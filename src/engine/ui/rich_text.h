// rich_text.h — the markup a text may carry, and its parser.
//
//   <b>bold</b>  <i>italic</i>  <color=#D55E00>colour</color>
//   <color=#D55E0080> (with alpha)  <size=60>size in units</size>
//
// Tags nest. A tag the parser does not know, or a malformed one, stays in the
// text as it is written; a closing tag without its opening one is dropped
// silently only when it is a known tag. Without rich text every character is
// literal.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct TextStyleRun {
  bool bold = false, italic = false;
  bool hasColor = false;
  Color color;
  float size = 0;  // 0: the text's own size
  bool operator==(const TextStyleRun& o) const = default;
};

struct StyledChar {
  char32_t cp;
  std::uint16_t style;  // index into RichText::styles
};

struct RichText {
  std::vector<StyledChar> chars;
  std::vector<TextStyleRun> styles;  // styles[0] is the plain style
};

// Parses `text` (UTF-8) into characters and styles; `out` is reused.
void ParseRichText(std::string_view text, bool richText, RichText* out);

}  // namespace engine
