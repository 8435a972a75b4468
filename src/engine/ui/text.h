// text.h — a text label: font, size, colour, alignment, wrapping and simple
// markup (rich_text.h), with every character's place exposed for animation.
//
// Sizes are canvas units (body text 44 and up, headlines 80 and up). The text
// wraps at the rectangle's width when `Wrap` is on and otherwise runs on in
// one line per "\n"; lines that do not fit vertically still show (overflow).
// With `BestFit` the font shrinks (down to the minimum) until the text fits
// the rectangle — for buttons whose German label may be long.
//
// Characters are numbered after markup is removed: in "<b>Hi</b> du" the
// 'H' is character 0 and the 'd' character 3. Each has a box (pen position to
// pen plus advance, the line's descent to its ascent, local units) and can be
// scaled about its box's centre, moved and faded on its own — what a
// per-character animation drives.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/render/font.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/text_layout.h"

namespace engine {

enum class TextAlign {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight
};

struct CharacterInfo {
  char32_t codepoint = 0;
  bool visible = false;  // false for spaces and line breaks
  Rect box;              // local units
  Vec2 baseline;         // the pen on the baseline, local units
  int line = 0;
};

class Text : public Graphic {
 public:
  explicit Text(std::string name = "Text");

  const std::string& GetText() const { return text_; }
  void SetText(std::string text);
  const std::shared_ptr<Font>& GetFont() const { return font_; }
  void SetFont(std::shared_ptr<Font> font);
  float FontSize() const { return fontSize_; }
  void SetFontSize(float size);
  FontStyle Style() const { return style_; }
  void SetStyle(FontStyle style);
  TextAlign Alignment() const { return align_; }
  void SetAlignment(TextAlign align) { Change(align_, align); }
  bool Wrap() const { return wrap_; }
  void SetWrap(bool wrap);
  float LineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(float spacing);
  // Markup on (the default) or every character literal.
  bool RichTextEnabled() const { return richText_; }
  void SetRichText(bool rich);
  // 0 (off) or the smallest size best fit may shrink to.
  float BestFitMinSize() const { return bestFitMin_; }
  void SetBestFit(float minSize);

  // ---- Results (the layout is brought up to date for the current rectangle)
  int LineCount();
  // The size the font is drawn at (smaller than FontSize under best fit).
  float EffectiveFontSize();
  // Width of the text unwrapped, height wrapped at the current width.
  Vec2 PreferredSize();
  std::size_t CharacterCount();
  CharacterInfo Character(std::size_t index);
  // The visible text's bounds in local units.
  Rect TextBounds();
  // The character index nearest to a local point, as a caret position
  // (0..CharacterCount()).
  std::size_t CaretIndexAt(Vec2 local);
  // The caret's x and the line's bottom and top for a caret before `index`
  // (CharacterCount(): after the last character).
  Rect CaretRect(std::size_t index);

  // ---- Per-character modifiers (cleared when the text changes)
  void SetCharacterScale(std::size_t index, float scale);
  void SetCharacterOffset(std::size_t index, Vec2 offset);
  void SetCharacterAlpha(std::size_t index, float alpha);
  void ClearCharacterModifiers();
  // The scale set for a character (1 when none is set or out of range).
  float CharacterScale(std::size_t index) const;

  void Draw(Painter& painter, const RenderState& state) override;

 protected:
  LayoutSizes MeasureLayout(int axis) const override;

 private:
  struct Modifier {
    float scale = 1;
    Vec2 offset;
    float alpha = 1;
  };
  struct RasterGlyph {
    const GlyphImage* image = nullptr;
    float unitsPerTexel = 1;
  };
  void EnsureLayout(const Rect& rect);
  void Relayout(float width, float height);
  void EnsureRaster(float pixelsPerUnit);
  // Left edge of a line and the top of the block, in local units.
  float LineLeft(const LaidOutLine& line, const Rect& rect) const;
  float BlockTop(const Rect& rect) const;
  Modifier& ModifierAt(std::size_t index);

  std::string text_;
  std::shared_ptr<Font> font_;
  float fontSize_ = 44;
  FontStyle style_ = FontStyle::Regular;
  TextAlign align_ = TextAlign::UpperLeft;
  bool wrap_ = true;
  float lineSpacing_ = 1;
  bool richText_ = true;
  float bestFitMin_ = 0;

  // Layout cache.
  bool dirty_ = true;
  float layoutWidth_ = -1, layoutHeight_ = -1;
  float effectiveSize_ = 44;
  float unwrappedWidth_ = 0;
  RichText rich_;
  TextLayout layout_;
  std::vector<Modifier> modifiers_;
  // Glyph pictures for the current screen scale.
  std::vector<RasterGlyph> raster_;
  float rasterScale_ = -1;
  bool rasterDirty_ = true;
};

}  // namespace engine
