// text_layout.h — line breaking and character placement for texts.
//
// Works in canvas units on the metrics of each font at its size in units, so
// the same text breaks the same way in a window of any size and headless.
// Lines break at spaces and after hyphens, dashes and slashes; a word wider
// than the line breaks between letters; "\n" always breaks. Trailing spaces
// do not count towards a line's width.
#pragma once
#include <vector>

#include "engine/render/font.h"
#include "engine/ui/rich_text.h"

namespace engine {

struct LaidOutChar {
  char32_t cp = 0;
  std::uint16_t style = 0;  // index into the RichText's styles
  FontStyle fontStyle = FontStyle::Regular;
  float size = 0;       // font size in units
  float x = 0;          // pen position from the line's left edge
  float advance = 0;
  int line = 0;
  bool visible = false;  // draws something (not a space, a line break or an emoji joiner)
};

struct LaidOutLine {
  int first = 0, end = 0;  // characters [first, end)
  float width = 0;
  float ascent = 0, descent = 0;
  float height = 0;  // baseline to baseline, line spacing included
  float top = 0;     // distance of the line's top below the block's top
};

struct TextLayout {
  std::vector<LaidOutChar> chars;
  std::vector<LaidOutLine> lines;
  float width = 0;   // widest line
  float height = 0;  // all lines
};

struct TextLayoutSettings {
  Font* font = nullptr;
  float size = 44;
  FontStyle style = FontStyle::Regular;
  float lineSpacing = 1;
  float maxWidth = 0;  // <= 0: no wrapping
};

// Lays `text` out; `out` is reused. Without a font every character is empty.
void LayoutText(const RichText& text, const TextLayoutSettings& settings, TextLayout* out);

// True for characters after which a line may break.
bool IsBreakOpportunity(char32_t cp);

}  // namespace engine
