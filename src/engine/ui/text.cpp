/*
 * Lays out a styled string, answers questions about where its characters sit, and draws them glyph
 * by glyph. It keeps two caches: the layout, which depends on the text, the settings and the
 * rectangle, and the glyph images, which depend on the layout and the screen scale. Setters mark
 * the layout dirty, and EnsureLayout rebuilds it when a query or Draw next needs it. A new layout
 * makes the glyph images stale, so Draw calls EnsureLayout before EnsureRaster. One character
 * index serves layout_.chars, raster_ and modifiers_, and y grows upwards.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>

#include "engine/render/painter.h"

namespace engine {

Text::Text(std::string name) : Graphic(std::move(name)), font_(Font::Default()) {
  SetColor(Color::Hex(0x3A2B22));
}

void Text::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  // Modifiers are stored by character index, so they would land on unrelated characters of the new
  // text.
  modifiers_.clear();
  dirty_ = true;
  MarkDirty();
}
void Text::SetFont(std::shared_ptr<Font> font) {
  if (font == font_) return;
  font_ = std::move(font);
  dirty_ = true;
  MarkDirty();
}
void Text::SetFontSize(float size) {
  if (size == fontSize_) return;
  fontSize_ = std::max(1.0f, size);
  dirty_ = true;
  MarkDirty();
}
void Text::SetStyle(FontStyle style) {
  if (style == style_) return;
  style_ = style;
  dirty_ = true;
  MarkDirty();
}
void Text::SetWrap(bool wrap) {
  if (wrap == wrap_) return;
  wrap_ = wrap;
  dirty_ = true;
  MarkDirty();
}
void Text::SetLineSpacing(float spacing) {
  if (spacing == lineSpacing_) return;
  lineSpacing_ = spacing;
  dirty_ = true;
  MarkDirty();
}
void Text::SetRichText(bool rich) {
  if (rich == richText_) return;
  richText_ = rich;
  dirty_ = true;
  MarkDirty();
}
void Text::SetBestFit(float minSize) {
  // Compares the clamped value, so a negative size counts as 0, which is off.
  if (std::max(0.0f, minSize) == bestFitMin_) return;
  bestFitMin_ = std::max(0.0f, minSize);
  dirty_ = true;
  MarkDirty();
}

// Unwrapped text without best fit does not depend on the rectangle, so resizing costs no new
// layout. Alignment is not checked either, since BlockTop and LineLeft apply it when positions are
// read.
void Text::EnsureLayout(const Rect& rect) {
  const bool widthChanged = std::fabs(rect.width - layoutWidth_) > 0.01f;
  const bool heightChanged = std::fabs(rect.height - layoutHeight_) > 0.01f;
  if (dirty_ || (wrap_ && widthChanged) || (bestFitMin_ > 0 && (widthChanged || heightChanged)))
    Relayout(rect.width, rect.height);
}

void Text::Relayout(float width, float height) {
  ParseRichText(text_, richText_, &rich_);
  TextLayoutSettings st;
  st.font = font_.get();
  st.size = fontSize_;
  st.style = style_;
  st.lineSpacing = lineSpacing_;
  st.maxWidth = wrap_ ? std::max(1.0f, width) : 0;
  LayoutText(rich_, st, &layout_);
  if (bestFitMin_ > 0) {
    // Each step takes off 6% but at least 1 unit, so the loop ends: 44 goes to 41.36, then 38.88,
    // and at size 10 the step is 1. It stops at bestFitMin_ even if the text still overflows. The
    // half unit of slack keeps tiny overruns from shrinking the text.
    while ((layout_.height > height + 0.5f || layout_.width > width + 0.5f) && st.size > bestFitMin_) {
      st.size = std::max(bestFitMin_, st.size - std::max(1.0f, st.size * 0.06f));
      LayoutText(rich_, st, &layout_);
    }
  }
  effectiveSize_ = st.size;
  if (wrap_) {
    // A second pass at the final size finds the width without line breaks, which PreferredSize
    // reports. Taking the wrapped width instead would tie the preferred width to the current one.
    TextLayout unwrapped;
    st.maxWidth = 0;
    LayoutText(rich_, st, &unwrapped);
    unwrappedWidth_ = unwrapped.width;
  } else {
    unwrappedWidth_ = layout_.width;
  }
  // Drops modifiers past the end, for example after markup is switched on and its tags stop
  // counting as characters.
  if (modifiers_.size() > layout_.chars.size()) modifiers_.resize(layout_.chars.size());
  layoutWidth_ = width;
  layoutHeight_ = height;
  dirty_ = false;
  // The glyph images are indexed like the old characters, so they must be rebuilt before the next
  // draw.
  rasterDirty_ = true;
}

void Text::EnsureRaster(float ppu) {
  if (!rasterDirty_ && std::fabs(ppu - rasterScale_) < 0.005f) return;
  // One entry per character keeps the indices aligned; characters without an image keep a null
  // pointer, which Draw skips.
  raster_.assign(layout_.chars.size(), RasterGlyph{});
  for (std::size_t i = 0; i < layout_.chars.size(); ++i) {
    const LaidOutChar& c = layout_.chars[i];
    if (!c.visible || !font_) continue;
    // Glyphs are fetched at their size on screen: 44 units at 1.5 pixels per unit ask for 66
    // pixels.
    const int px = std::max(1, static_cast<int>(std::lround(c.size * ppu)));
    const ResolvedGlyph g = font_->Resolve(c.cp, c.fontStyle, px);
    if (!g.face) continue;
    const GlyphImage* img = g.face->Glyph(c.cp);
    if (!img) continue;
    // Dividing by ppu turns the image's pixel scale back into canvas units, so the glyph keeps its
    // laid-out size at any screen scale.
    raster_[i] = {img, g.scale * img->scale / ppu};
  }
  rasterScale_ = ppu;
  rasterDirty_ = false;
}

float Text::BlockTop(const Rect& rect) const {
  // The enum runs row by row in threes, so dividing by 3 gives 0 for upper, 1 for middle and 2 for
  // lower. For a rectangle from y 0 to 100 and a block 40 high, the tops are 100, 70 and 40.
  const int v = static_cast<int>(align_) / 3;
  return rect.y + rect.height - (rect.height - layout_.height) * 0.5f * static_cast<float>(v);
}

float Text::LineLeft(const LaidOutLine& line, const Rect& rect) const {
  // The remainder is the column: left, centre or right. An 80 wide line in a 200 wide rectangle
  // starts 0, 60 or 120 in; a line wider than the rectangle gets a negative shift when centred or
  // right-aligned.
  const int h = static_cast<int>(align_) % 3;
  return rect.x + (rect.width - line.width) * 0.5f * static_cast<float>(h);
}

int Text::LineCount() {
  EnsureLayout(LocalRect());
  return static_cast<int>(layout_.lines.size());
}

float Text::EffectiveFontSize() {
  EnsureLayout(LocalRect());
  return effectiveSize_;
}

Vec2 Text::PreferredSize() {
  EnsureLayout(LocalRect());
  // The height belongs to the current width, so a caller must set the width before it relies on
  // the height.
  return {unwrappedWidth_, layout_.height};
}

LayoutSizes Text::MeasureLayout(int axis) const {
  // Measuring fills the layout cache; the text itself does not change.
  Vec2 p = const_cast<Text*>(this)->PreferredSize();
  return {0, axis == 0 ? p.x : p.y, 0};
}

std::size_t Text::CharacterCount() {
  EnsureLayout(LocalRect());
  return layout_.chars.size();
}

CharacterInfo Text::Character(std::size_t index) {
  const Rect rect = LocalRect();
  EnsureLayout(rect);
  CharacterInfo info;
  // An index past the end yields a default CharacterInfo, which is invisible and has an empty box.
  if (index >= layout_.chars.size()) return info;
  const LaidOutChar& c = layout_.chars[index];
  const LaidOutLine& line = layout_.lines[static_cast<std::size_t>(c.line)];
  const float left = LineLeft(line, rect) + c.x;
  // line.top counts downwards from the block's top while y grows upwards, hence the subtraction.
  // With a block top of 100, a line top of 50, an ascent of 40 and a descent of 10, the baseline
  // is 10 and the box runs from 0 to 50.
  const float baseline = BlockTop(rect) - line.top - line.ascent;
  info.codepoint = c.cp;
  info.visible = c.visible;
  info.baseline = {left, baseline};
  info.box = {left, baseline - line.descent, c.advance, line.ascent + line.descent};
  info.line = c.line;
  return info;
}

Rect Text::TextBounds() {
  const Rect rect = LocalRect();
  EnsureLayout(rect);
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (std::size_t i = 0; i < layout_.chars.size(); ++i) {
    if (!layout_.chars[i].visible) continue;
    const Rect b = Character(i).box;
    x0 = std::min(x0, b.x);
    y0 = std::min(y0, b.y);
    x1 = std::max(x1, b.x + b.width);
    y1 = std::max(y1, b.y + b.height);
  }
  // No visible character moved the limits, so the result is an empty rectangle at the block's top.
  if (x0 > x1) return {rect.x, BlockTop(rect), 0, 0};
  return {x0, y0, x1 - x0, y1 - y0};
}

Rect Text::CaretRect(std::size_t index) {
  const Rect rect = LocalRect();
  EnsureLayout(rect);
  const float top = BlockTop(rect);
  if (layout_.lines.empty()) return {rect.x, top - fontSize_, 0, fontSize_};
  const std::size_t n = layout_.chars.size();
  if (index < n) {
    const CharacterInfo c = Character(index);
    return {c.box.x, c.box.y, 0, c.box.height};
  }
  const LaidOutLine& last = layout_.lines.back();
  const float baseline = top - last.top - last.ascent;
  float x = LineLeft(last, rect);
  // After a final line break the caret belongs at the start of the empty last line, so the width
  // of the character before it is not added. Trailing spaces do move the caret, though line.width
  // leaves them out.
  if (n > 0 && layout_.chars[n - 1].cp != '\n' && layout_.chars[n - 1].line == static_cast<int>(layout_.lines.size()) - 1)
    x += layout_.chars[n - 1].x + layout_.chars[n - 1].advance;
  return {x, baseline - last.descent, 0, last.ascent + last.descent};
}

std::size_t Text::CaretIndexAt(Vec2 local) {
  const Rect rect = LocalRect();
  EnsureLayout(rect);
  if (layout_.lines.empty()) return 0;
  const float top = BlockTop(rect);
  std::size_t li = 0;
  for (std::size_t i = 0; i < layout_.lines.size(); ++i)
    if (top - layout_.lines[i].top >= local.y) li = i;
  const LaidOutLine& line = layout_.lines[li];
  const float left = LineLeft(line, rect);
  for (int k = line.first; k < line.end; ++k) {
    const LaidOutChar& c = layout_.chars[static_cast<std::size_t>(k)];
    // Stops before the line break; an index after it would put the caret on the next line.
    if (c.cp == '\n') return static_cast<std::size_t>(k);
    // The middle of a character decides the side: one starting at 10 with an advance of 20 gives
    // its own index at x 19 and the next at 21.
    if (local.x < left + c.x + c.advance / 2) return static_cast<std::size_t>(k);
  }
  return static_cast<std::size_t>(line.end);
}

Text::Modifier& Text::ModifierAt(std::size_t index) {
  // The layout must be current first, because its character count sizes the list. A later call may
  // resize the list, so the returned reference is for immediate use.
  EnsureLayout(LocalRect());
  if (modifiers_.size() < layout_.chars.size()) modifiers_.resize(layout_.chars.size());
  static Modifier sink;  // out of range: written and ignored
  return index < modifiers_.size() ? modifiers_[index] : sink;
}

void Text::SetCharacterScale(std::size_t index, float scale) {
  ModifierAt(index).scale = scale;
  MarkDirty();
}
void Text::SetCharacterOffset(std::size_t index, Vec2 offset) {
  ModifierAt(index).offset = offset;
  MarkDirty();
}
void Text::SetCharacterAlpha(std::size_t index, float alpha) {
  ModifierAt(index).alpha = Clamp01(alpha);
  MarkDirty();
}
void Text::ClearCharacterModifiers() {
  if (modifiers_.empty()) return;
  modifiers_.clear();
  MarkDirty();
}
float Text::CharacterScale(std::size_t index) const { return index < modifiers_.size() ? modifiers_[index].scale : 1.0f; }

void Text::Draw(Painter& painter, const RenderState& state) {
  const Color base = DrawColor(state);
  if (base.a <= 0 || text_.empty()) return;
  EnsureLayout(state.rect);
  const Affine2& m = state.worldToPhysical;
  // The root of the determinant is the mean scale of both axes. Rounding to hundredths lets tiny
  // scale changes reuse the glyph images; a scale that rounds to 0 draws nothing.
  const float ppu = std::round(std::sqrt(std::fabs(m.Determinant())) * 100.0f) / 100.0f;
  if (ppu <= 0) return;
  EnsureRaster(ppu);
  const Rect& rect = state.rect;
  const float blockTop = BlockTop(rect);
  // The text may overflow its rectangle, so the visibility test uses the block's own extent.
  // Centred text 140 wide in a 100 wide rectangle starts 20 to the left of it.
  const Rect block{std::min(rect.x, rect.x + (rect.width - layout_.width) * 0.5f * static_cast<float>(static_cast<int>(align_) % 3)),
                   blockTop - layout_.height, std::max(rect.width, layout_.width), layout_.height};
  if (!painter.IsVisible(block) && !painter.IsVisible(rect)) return;

  for (const LaidOutLine& line : layout_.lines) {
    const float left = LineLeft(line, rect);
    const float baseline = blockTop - line.top - line.ascent;
    for (int k = line.first; k < line.end; ++k) {
      const auto i = static_cast<std::size_t>(k);
      const LaidOutChar& c = layout_.chars[i];
      const RasterGlyph& g = raster_[i];
      if (!c.visible || !g.image) continue;
      const GlyphImage& img = *g.image;
      const float u = g.unitsPerTexel;
      Rect quad{left + c.x + img.offset.x * u, 0, img.texels.width * u, img.texels.height * u};
      // Image offsets count downwards from the baseline: with the baseline at 10, an offset of -30
      // and 0.5 units per texel, the glyph's top is at 25.
      const float top = baseline - img.offset.y * u;
      quad.y = top - quad.height;
      Color col = base;
      const TextStyleRun& run = rich_.styles[c.style];
      if (run.hasColor) {
        // A colour from markup replaces the label's colour but still takes the state tint and the
        // label's alpha, so the run fades with the rest.
        col = run.color * StateTint();
        col.a *= state.alpha * GetColor().a;
      }
      bool snap = true;
      if (i < modifiers_.size()) {
        const Modifier& mod = modifiers_[i];
        if (mod.scale != 1) {
          // The middle of the character's box, not of its image, so that letters of different
          // shapes scale about the same height.
          const Vec2 centre{left + c.x + c.advance / 2, baseline + (line.ascent - line.descent) / 2};
          quad = {centre.x + (quad.x - centre.x) * mod.scale, centre.y + (quad.y - centre.y) * mod.scale,
                  quad.width * mod.scale, quad.height * mod.scale};
          snap = false;
        }
        // Applied after scaling, so the offset stays in plain units whatever the scale.
        quad.x += mod.offset.x;
        quad.y += mod.offset.y;
        col.a *= mod.alpha;
      }
      // Images with colours of their own are drawn with white to keep those colours; only the
      // alpha carries over.
      if (img.coloured) col = Color{1, 1, 1, col.a};
      if (col.a <= 0 || quad.width <= 0) continue;
      painter.DrawTexture(*img.page, img.texels, quad, col, snap);
    }
  }
}

}  // namespace engine
