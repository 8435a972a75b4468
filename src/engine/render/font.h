// font.h — typefaces, their sizes and their glyphs (SDL2_ttf: FreeType with
// HarfBuzz).
//
// A `Font` is a family (regular, bold, italic files); a `FontFace` is one file
// at one pixel size, with cached metrics and glyph pictures packed into atlas
// pages. Glyphs are rendered one by one (not whole strings) so the text code
// can place, scale and fade every character on its own.
//
// Missing glyphs: SDL2_ttf has no fallback, so `Font::Resolve` does it: emoji
// go to the colour emoji font (one 136-pixel strike, scaled to the text size),
// other characters the family lacks go to DejaVu Sans, which covers far more.
//
// Faces live until the process ends; pointers to them stay valid.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/bitmap.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

enum class FontStyle { Regular = 0, Bold = 1, Italic = 2, BoldItalic = 3 };

// The files of a family. Empty entries are synthesised from `regular`.
struct FontFiles {
  std::string regular, bold, italic, boldItalic;
};

// A glyph's picture inside an atlas page.
struct GlyphImage {
  const Bitmap* page = nullptr;
  Rect texels;          // region in `page`
  Vec2 offset;          // picture's top-left relative to the pen on the baseline (face pixels, y down)
  float scale = 1;      // face pixels per texel
  bool coloured = false;  // has its own colours (emoji): only alpha is tinted
};

class FontFace {
 public:
  FontFace(TTF_Font* font, int pixelSize, bool coloured);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  int PixelSize() const { return pixelSize_; }
  float Ascent() const { return ascent_; }    // above the baseline
  float Descent() const { return descent_; }  // below the baseline, positive
  float LineHeight() const { return lineHeight_; }
  bool IsColour() const { return coloured_; }

  bool Has(char32_t cp) const;
  // Horizontal advance in face pixels (0 for a glyph the face lacks).
  float Advance(char32_t cp);
  // Extra advance between a pair (usually 0 or negative).
  float Kerning(char32_t left, char32_t right) const;
  // The glyph's picture, rendered on first use; nullptr when there is nothing
  // to draw (spaces, missing glyphs).
  const GlyphImage* Glyph(char32_t cp);

 private:
  struct Entry {
    float advance = 0;
    bool rendered = false;
    bool hasImage = false;
    GlyphImage image;
  };
  Entry& Lookup(char32_t cp);
  bool Pack(int w, int h, int* x, int* y, Bitmap** page);

  TTF_Font* font_;
  int pixelSize_;
  bool coloured_;
  float ascent_ = 0, descent_ = 0, lineHeight_ = 0;
  std::unordered_map<char32_t, Entry> glyphs_;
  std::vector<std::unique_ptr<Bitmap>> pages_;
  int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
};

// Where a character is drawn from: a face and the factor from face pixels
// to the wanted pixel size (1 except for emoji).
struct ResolvedGlyph {
  FontFace* face = nullptr;
  float scale = 1;
};

class Font {
 public:
  // Opens a family; nullptr and `error` when its regular file cannot be read.
  static std::shared_ptr<Font> Open(std::string name, FontFiles files, std::string* error = nullptr);
  // The installed families: Quicksand (round, friendly; the default) and Lato.
  static std::shared_ptr<Font> Quicksand();
  static std::shared_ptr<Font> Lato();
  static std::shared_ptr<Font> Default() { return Quicksand(); }
  // True for code points drawn with the emoji font.
  static bool IsEmoji(char32_t cp);
  // Invisible helpers inside emoji sequences (joiners, variation selectors).
  static bool IsEmojiModifier(char32_t cp);

  const std::string& Name() const { return name_; }
  // The face of `style` at `pixelSize` (clamped to 4..400); nullptr when the
  // file cannot be opened.
  FontFace* Face(FontStyle style, int pixelSize);
  // The face that draws `cp` in this family at `pixelSize`, with fallbacks.
  ResolvedGlyph Resolve(char32_t cp, FontStyle style, int pixelSize);

 private:
  Font(std::string name, FontFiles files) : name_(std::move(name)), files_(std::move(files)) {}
  FontFace* OpenStyle(FontStyle style, int pixelSize);
  std::string name_;
  FontFiles files_;
  // Faces already asked for, by style * 1000 + size (and fallbacks by the
  // same key), so a lookup does not build path strings.
  std::unordered_map<int, FontFace*> faces_;
  std::unordered_map<int, FontFace*> fallbacks_;
};

}  // namespace engine
