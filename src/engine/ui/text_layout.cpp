/*
 * Places styled characters on lines, first measuring each one and then walking them from left to
 * right. The measuring pass fills metrics, kerning and out->chars under one shared index. The
 * placing pass moves a pen and closes lines through finishLine, going back to the last break when
 * a visible character overruns the width. Each closed line adds to the height of the block, so
 * lines must be closed in order.
 */
#include "engine/ui/text_layout.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

struct Metrics {
  float ascent = 0, descent = 0, lineHeight = 0;
};

// Includes the no-break spaces, which draw nothing but, unlike the others, offer no line break in
// IsBreakOpportunity.
bool IsSpace(char32_t cp) { return cp == ' ' || cp == 0x00A0 || cp == '\t' || cp == 0x2009 || cp == 0x202F; }

// Markup can add bold or italic but not remove them: a bold run in an italic text becomes
// BoldItalic.
FontStyle StyleOf(const TextStyleRun& run, FontStyle base) {
  const bool bold = run.bold || base == FontStyle::Bold || base == FontStyle::BoldItalic;
  const bool italic = run.italic || base == FontStyle::Italic || base == FontStyle::BoldItalic;
  return bold && italic ? FontStyle::BoldItalic : bold ? FontStyle::Bold : italic ? FontStyle::Italic : FontStyle::Regular;
}

}  // namespace

// Lines break after such a character, so a hyphen stays at the end of its line.
bool IsBreakOpportunity(char32_t cp) {
  if (cp == ' ' || cp == '\t' || cp == 0x2009) return true;  // not the no-break spaces
  return cp == '-' || cp == 0x2013 || cp == 0x2014 || cp == '/';
}

void LayoutText(const RichText& text, const TextLayoutSettings& st, TextLayout* out) {
  out->chars.clear();
  out->lines.clear();
  out->width = out->height = 0;
  const std::size_t n = text.chars.size();
  out->chars.resize(n);
  std::vector<Metrics> metrics(n);

  // Measure every character with the face that draws it.
  FontFace* prevFace = nullptr;
  char32_t prevCp = 0;
  std::vector<float> kerning(n, 0.0f);
  for (std::size_t i = 0; i < n; ++i) {
    const StyledChar& sc = text.chars[i];
    const TextStyleRun& run = text.styles[sc.style];
    LaidOutChar& c = out->chars[i];
    c.cp = sc.cp;
    c.style = sc.style;
    c.fontStyle = StyleOf(run, st.style);
    // A size from markup wins over st.size, so shrinking st.size leaves such runs as they are.
    c.size = run.size > 0 ? run.size : st.size;
    const int px = std::max(1, static_cast<int>(std::lround(c.size)));
    // Line breaks and tabs borrow the space's glyph, which gives them a face and metrics.
    ResolvedGlyph g = st.font ? st.font->Resolve(sc.cp == '\n' || sc.cp == '\t' ? ' ' : sc.cp, c.fontStyle, px)
                              : ResolvedGlyph{};
    if (g.face) {
      metrics[i] = {g.face->Ascent() * g.scale, g.face->Descent() * g.scale, g.face->LineHeight() * g.scale};
      if (sc.cp == '\n' || Font::IsEmojiModifier(sc.cp)) {
        c.advance = 0;
      } else if (sc.cp == '\t') {
        c.advance = g.face->Advance(' ') * 4;
      } else {
        c.advance = g.face->Advance(sc.cp) * g.scale;
        // Kerning needs two neighbours from the same face. It is kept apart from x because the
        // first character of a line must not use it, and line starts are not known yet.
        if (g.face == prevFace && g.scale == 1) kerning[i] = g.face->Kerning(prevCp, sc.cp);
      }
    }
    c.visible = c.advance > 0 && !IsSpace(sc.cp) && sc.cp != '\n';
    prevFace = g.face;
    prevCp = sc.cp;
  }

  // Base metrics for empty lines.
  Metrics base;
  if (st.font) {
    if (FontFace* f = st.font->Face(st.style, std::max(1, static_cast<int>(std::lround(st.size)))))
      base = {f->Ascent(), f->Descent(), f->LineHeight()};
  }

  const bool wrap = st.maxWidth > 0;
  // Closes characters [first, end) as the next line; their x must be final by now. Counting only
  // visible characters leaves trailing spaces out of the width.
  auto finishLine = [&](int first, int end) {
    LaidOutLine line;
    line.first = first;
    line.end = end;
    Metrics m;
    for (int k = first; k < end; ++k) {
      const LaidOutChar& c = out->chars[k];
      out->chars[k].line = static_cast<int>(out->lines.size());
      if (c.visible) line.width = std::max(line.width, c.x + c.advance);
      if (c.cp == '\n') continue;  // its size does not make the line taller
      m.ascent = std::max(m.ascent, metrics[k].ascent);
      m.descent = std::max(m.descent, metrics[k].descent);
      m.lineHeight = std::max(m.lineHeight, metrics[k].lineHeight);
    }
    // An empty line, or one holding just a line break, takes the base metrics so that it keeps its
    // height.
    if (m.lineHeight <= 0) m = base;
    line.ascent = m.ascent;
    line.descent = m.descent;
    // Spacing stretches the distance between lines but not the ascent or descent, so character
    // boxes keep their size.
    line.height = m.lineHeight * st.lineSpacing;
    line.top = out->height;
    out->height += line.height;
    out->width = std::max(out->width, line.width);
    out->lines.push_back(line);
  };

  int lineStart = 0;
  int lastBreak = -1;
  float x = 0;
  for (int i = 0; i < static_cast<int>(n); ++i) {
    LaidOutChar& c = out->chars[i];
    if (c.cp == '\n') {
      c.x = x;
      // The line break belongs to the line it ends, so every character has a line.
      finishLine(lineStart, i + 1);
      lineStart = i + 1;
      x = 0;
      lastBreak = -1;
      continue;
    }
    c.x = x + (i > lineStart ? kerning[i] : 0.0f);
    // Spaces may run past the edge without wrapping. Requiring i > lineStart puts at least one
    // character on each wrapped line, even in a very narrow width.
    if (wrap && c.visible && c.x + c.advance > st.maxWidth + 0.01f && i > lineStart) {
      // With a width of 50 and advances of 10, "ab cdef" overruns at 'e'. The break goes after the
      // space, 'c' and 'd' move to 0 and 10 on the new line, and 'e' follows at 20. With no break
      // in the line, it splits right before the overrunning character.
      const int breakAt = lastBreak >= lineStart ? lastBreak + 1 : i;
      finishLine(lineStart, breakAt);
      lineStart = breakAt;
      lastBreak = -1;
      x = 0;
      for (int k = breakAt; k < i; ++k) {
        out->chars[k].x = x + (k > breakAt ? kerning[k] : 0.0f);
        x = out->chars[k].x + out->chars[k].advance;
        if (IsBreakOpportunity(out->chars[k].cp)) lastBreak = k;
      }
      c.x = x + (i > lineStart ? kerning[i] : 0.0f);
    }
    x = c.x + c.advance;
    if (IsBreakOpportunity(c.cp)) lastBreak = i;
  }
  // Empty text still gets one line, and "Hi\n" gets a second, empty one, which gives a caret
  // somewhere to stand.
  if (lineStart < static_cast<int>(n) || out->lines.empty() || (n > 0 && out->chars[n - 1].cp == '\n'))
    finishLine(lineStart, static_cast<int>(n));
}

}  // namespace engine
