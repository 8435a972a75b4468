/*
 * Opens font files through SDL_ttf, picks a face for a character and turns glyphs into cropped
 * pictures packed in bitmap pages. A Font resolves a code point to a FontFace plus a scale, and
 * that face then supplies advances, kerning and the picture. The faces belong to one process-wide
 * table while a Font keeps only raw pointers, so two families naming the same file, style and size
 * share one face. Metrics and pictures are worked out on first request and cached, failures
 * included.
 */
#include "engine/render/font.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <map>
#include <tuple>

#include "engine/core/log.h"

#ifndef SPL_FONT_DIR
#define SPL_FONT_DIR "/usr/share/fonts/truetype"
#endif

namespace engine {
namespace {

constexpr int PAGE_SIZE = 1024;
// The emoji font has one strike; this many strike pixels make one text pixel
// of font size, which draws an emoji a little taller than a capital letter.
constexpr float EMOJI_STRIKE_PER_PIXEL = 118.0f;

bool EnsureTtf() {
  static const bool ok = [] {
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
      Log::Error(std::string("SDL_ttf: ") + TTF_GetError());
      return false;
    }
    return true;
  }();
  return ok;
}

// Every face ever opened, by file, synthetic style and size.
using FaceKey = std::tuple<std::string, int, int>;
std::map<FaceKey, std::unique_ptr<FontFace>>& Faces() {
  static auto* faces = new std::map<FaceKey, std::unique_ptr<FontFace>>();  // lives to the end
  return *faces;
}

// Looks the face up before opening it, so a file is opened once for each style and size. The flag
// coloured is not in the key: the first opening settles it.
FontFace* OpenFace(const std::string& path, int ttfStyle, int px, bool coloured) {
  if (!EnsureTtf()) return nullptr;
  auto key = FaceKey{path, ttfStyle, px};
  auto& faces = Faces();
  auto it = faces.find(key);
  if (it != faces.end()) return it->second.get();
  TTF_Font* f = TTF_OpenFont(path.c_str(), px);
  if (!f) {
    Log::Warning("cannot open font " + path + ": " + TTF_GetError());
    // A null entry remembers the failure, so later requests return at the lookup above without
    // touching the disk or repeating the warning.
    faces[key] = nullptr;
    return nullptr;
  }
  if (ttfStyle != TTF_STYLE_NORMAL) TTF_SetFontStyle(f, ttfStyle);
  auto face = std::make_unique<FontFace>(f, px, coloured);
  FontFace* raw = face.get();
  faces[key] = std::move(face);
  return raw;
}

std::string FontPath(const char* relative) { return std::string(SPL_FONT_DIR) + "/" + relative; }

}  // namespace

// ---- FontFace ----------------------------------------------------------------

FontFace::FontFace(TTF_Font* font, int pixelSize, bool coloured)
    : font_(font), pixelSize_(pixelSize), coloured_(coloured) {
  ascent_ = static_cast<float>(TTF_FontAscent(font));
  descent_ = static_cast<float>(-TTF_FontDescent(font));
  lineHeight_ = static_cast<float>(TTF_FontLineSkip(font));
}

FontFace::~FontFace() {
  // After TTF_Quit the FreeType library behind the handle is gone, so closing it then would use
  // freed state.
  if (font_ && TTF_WasInit()) TTF_CloseFont(font_);
}

bool FontFace::Has(char32_t cp) const { return TTF_GlyphIsProvided32(font_, static_cast<Uint32>(cp)) != 0; }

// References into an unordered_map survive rehashing, which lets Glyph hold this entry and hand
// out a pointer to its image while later lookups add more. A missing glyph gets an entry too, with
// advance 0.
FontFace::Entry& FontFace::Lookup(char32_t cp) {
  auto it = glyphs_.find(cp);
  if (it != glyphs_.end()) return it->second;
  Entry e;
  int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
  if (Has(cp) && TTF_GlyphMetrics32(font_, static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy, &adv) == 0)
    e.advance = static_cast<float>(adv);
  return glyphs_.emplace(cp, e).first->second;
}

float FontFace::Advance(char32_t cp) { return Lookup(cp).advance; }

float FontFace::Kerning(char32_t left, char32_t right) const {
  return static_cast<float>(
      TTF_GetFontKerningSizeGlyphs32(font_, static_cast<Uint32>(left), static_cast<Uint32>(right)));
}

// Shelf packing: glyphs go left to right on a shelf as tall as its tallest glyph, with one texel
// between neighbours. The first 20 by 30 glyph lands at (1, 1) and moves shelfX_ to 22; when a
// glyph no longer fits the width, the next shelf starts at 1 + 30 + 1 = 32. Earlier pages are not
// revisited.
bool FontFace::Pack(int w, int h, int* x, int* y, Bitmap** page) {
  if (w + 2 > PAGE_SIZE || h + 2 > PAGE_SIZE) return false;
  if (pages_.empty() || shelfX_ + w + 1 > PAGE_SIZE) {
    shelfX_ = 1;
    shelfY_ += shelfHeight_ + 1;
    shelfHeight_ = 0;
  }
  if (pages_.empty() || shelfY_ + h + 1 > PAGE_SIZE) {
    pages_.push_back(std::make_unique<Bitmap>(PAGE_SIZE, PAGE_SIZE));
    shelfX_ = 1;
    shelfY_ = 1;
    shelfHeight_ = 0;
  }
  *x = shelfX_;
  *y = shelfY_;
  *page = pages_.back().get();
  shelfX_ += w + 1;
  shelfHeight_ = std::max(shelfHeight_, h);
  return true;
}

const GlyphImage* FontFace::Glyph(char32_t cp) {
  Entry& e = Lookup(cp);
  if (e.rendered) return e.hasImage ? &e.image : nullptr;
  // Marked before the work starts, so an early return below is remembered as having no picture and
  // is not tried again.
  e.rendered = true;
  if (e.advance <= 0 && !Has(cp)) return nullptr;
  int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
  TTF_GlyphMetrics32(font_, static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy, &adv);
  SDL_Surface* s = TTF_RenderGlyph32_Blended(font_, static_cast<Uint32>(cp), SDL_Color{255, 255, 255, 255});
  if (!s) return nullptr;
  auto bmp = Bitmap::FromSurface(s);
  SDL_FreeSurface(s);
  if (!bmp) return nullptr;
  // Crop to the ink: the surface is as tall as the font and mostly empty.
  int x0 = bmp->Width(), x1 = -1, y0 = bmp->Height(), y1 = -1;
  for (int y = 0; y < bmp->Height(); ++y)
    for (int x = 0; x < bmp->Width(); ++x)
      if (bmp->At(x, y) >> 24) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
  // x1 keeps its start value -1 when no pixel has alpha, as with a space.
  if (x1 < 0) return nullptr;
  const int w = x1 - x0 + 1, h = y1 - y0 + 1;
  int px = 0, py = 0;
  Bitmap* page = nullptr;
  if (!Pack(w, h, &px, &py, &page)) return nullptr;
  for (int y = 0; y < h; ++y) std::copy_n(bmp->Row(y0 + y) + x0, w, page->Row(py + y) + px);
  // SDL_ttf puts the pen at x = max(0, -minx) and the baseline at y = ascent.
  const float penX = static_cast<float>(std::max(0, -minx));
  e.image.page = page;
  e.image.texels = {static_cast<float>(px), static_cast<float>(py), static_cast<float>(w), static_cast<float>(h)};
  // With minx = -2, ink at column 0, ascent 20 and first ink row 6, penX is 2 and the offset is
  // (-2, -14): two pixels left of the pen and 14 above the baseline.
  e.image.offset = {static_cast<float>(x0) - penX, static_cast<float>(y0) - static_cast<float>(TTF_FontAscent(font_))};
  e.image.scale = 1;
  e.image.coloured = coloured_;
  e.hasImage = true;
  return &e.image;
}

// ---- Font ----------------------------------------------------------------------

std::shared_ptr<Font> Font::Open(std::string name, FontFiles files, std::string* error) {
  if (!EnsureTtf()) {
    if (error) *error = std::string("SDL_ttf: ") + TTF_GetError();
    return nullptr;
  }
  // Only the regular file is probed; a bad bold or italic path shows up later as a null result
  // from Face.
  TTF_Font* probe = TTF_OpenFont(files.regular.c_str(), 12);
  if (!probe) {
    if (error) *error = "cannot open font " + files.regular + ": " + TTF_GetError();
    return nullptr;
  }
  TTF_CloseFont(probe);
  return std::shared_ptr<Font>(new Font(std::move(name), std::move(files)));
}

std::shared_ptr<Font> Font::Quicksand() {
  static const std::shared_ptr<Font> f = Open(
      "Quicksand", {FontPath("quicksand/Quicksand-Medium.ttf"), FontPath("quicksand/Quicksand-Bold.ttf"), "", ""});
  return f;
}

std::shared_ptr<Font> Font::Lato() {
  static const std::shared_ptr<Font> f =
      Open("Lato", {FontPath("lato/Lato-Regular.ttf"), FontPath("lato/Lato-Bold.ttf"), FontPath("lato/Lato-Italic.ttf"),
                    FontPath("lato/Lato-BoldItalic.ttf")});
  return f;
}

bool Font::IsEmoji(char32_t cp) {
  return (cp >= 0x1F300 && cp <= 0x1FAFF) || (cp >= 0x1F000 && cp <= 0x1F2FF) || (cp >= 0x2600 && cp <= 0x27BF) ||
         (cp >= 0x2B00 && cp <= 0x2BFF && cp != 0x2B1B);
}

bool Font::IsEmojiModifier(char32_t cp) {
  return cp == 0x200D || (cp >= 0xFE00 && cp <= 0xFE0F) || (cp >= 0x1F3FB && cp <= 0x1F3FF);
}

FontFace* Font::Face(FontStyle style, int pixelSize) {
  pixelSize = std::clamp(pixelSize, 4, 400);
  // Sizes stop at 400, so the styles cannot collide: BoldItalic at 24 gives 3024.
  const int key = static_cast<int>(style) * 1000 + pixelSize;
  auto it = faces_.find(key);
  if (it != faces_.end()) return it->second;
  FontFace* face = OpenStyle(style, pixelSize);
  faces_[key] = face;
  return face;
}

FontFace* Font::OpenStyle(FontStyle style, int pixelSize) {
  const bool bold = style == FontStyle::Bold || style == FontStyle::BoldItalic;
  const bool italic = style == FontStyle::Italic || style == FontStyle::BoldItalic;
  const std::string* path = &files_.regular;
  int synth = TTF_STYLE_NORMAL;
  // A real file for the exact style wins. Without one, BoldItalic slants the bold file rather than
  // thickening the italic one, and the last branch derives what is missing from the regular file.
  if (bold && italic && !files_.boldItalic.empty()) {
    path = &files_.boldItalic;
  } else if (bold && italic && !files_.bold.empty()) {
    path = &files_.bold;
    synth = TTF_STYLE_ITALIC;
  } else if (bold && !files_.bold.empty()) {
    path = &files_.bold;
  } else if (italic && !bold && !files_.italic.empty()) {
    path = &files_.italic;
  } else {
    synth = (bold ? TTF_STYLE_BOLD : 0) | (italic ? TTF_STYLE_ITALIC : 0);
  }
  return OpenFace(*path, synth, pixelSize, false);
}

ResolvedGlyph Font::Resolve(char32_t cp, FontStyle style, int pixelSize) {
  pixelSize = std::clamp(pixelSize, 4, 400);
  if (IsEmoji(cp)) {
    static FontFace* const emoji = OpenFace(FontPath("noto/NotoColorEmoji.ttf"), TTF_STYLE_NORMAL, 109, true);
    // A 24-pixel text size gives 24 / 118, about 0.2. An emoji the font lacks goes on to the
    // family and the fallback below.
    if (emoji && emoji->Has(cp)) return {emoji, static_cast<float>(pixelSize) / EMOJI_STRIKE_PER_PIXEL};
  }
  FontFace* face = Face(style, pixelSize);
  if (face && (face->Has(cp) || cp == '\n' || cp == ' ')) return {face, 1};
  // The fallback has no italic variant, so italic text shares the upright entry and key.
  const bool bold = style == FontStyle::Bold || style == FontStyle::BoldItalic;
  const int key = (bold ? 1000 : 0) + pixelSize;
  auto it = fallbacks_.find(key);
  FontFace* fallback = nullptr;
  if (it != fallbacks_.end()) {
    fallback = it->second;
  } else {
    fallback = OpenFace(FontPath(bold ? "dejavu/DejaVuSans-Bold.ttf" : "dejavu/DejaVuSans.ttf"), TTF_STYLE_NORMAL,
                        pixelSize, false);
    fallbacks_[key] = fallback;
  }
  if (fallback && fallback->Has(cp)) return {fallback, 1};
  // Last resort: the face may be null, and if it is not, it can lack cp and then reports advance 0
  // and no picture.
  return {face, 1};
}

}  // namespace engine
