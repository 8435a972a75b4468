/*
 * Turns table rows and drawings into encoded pictures, most of them paired with a JSON sidecar
 * that names the sprite rectangles inside. The readers check rows and collect them in maps keyed
 * by name or address; the renderers take one definition at a time, paint it in memory and return
 * the bytes, so storing them is left to the caller. The soft circles come from a generator seeded
 * with text, so their pattern depends on that text and not on the clock. Emoji rows and covers
 * share one helper that draws the glyphs, and its error text reaches their callers unchanged.
 */
#include "pictures.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include <nlohmann/json.hpp>

#include "engine/bundle/hash128.h"

namespace content {

namespace {

// The ordered JSON type keeps keys in the order they are inserted, so the same sprites give the
// same text. Rectangles are in pixels of the finished picture and must match where the renderer
// painted.
std::string Sidecar(const std::string& picture, const std::vector<std::tuple<std::string, int, int, int, int>>& sprites) {
  nlohmann::ordered_json j;
  j["picture"] = picture;
  j["sprites"] = nlohmann::json::array();
  for (const auto& [name, x, y, w, h] : sprites)
    j["sprites"].push_back(nlohmann::ordered_json{{"name", name}, {"x", x}, {"y", y}, {"w", w}, {"h", h}});
  return j.dump(2) + "\n";
}

// A small deterministic generator seeded from a text.
struct Seeded {
  // Must not be zero, because the shifts and XORs in Next would then give zero for good; the `| 1`
  // in the constructor ensures that.
  std::uint64_t state;
  explicit Seeded(const std::string& seed) : state(engine::ContentHash(seed).low | 1) {}
  // One xorshift step, then the top 53 bits divided by 2^53, which a double holds exactly. The
  // result is at least 0 and below 1. Each call advances the state, so adding or reordering calls
  // changes the pattern that follows.
  double Next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return static_cast<double>(state >> 11) / static_cast<double>(1ULL << 53);
  }
};

}  // namespace

std::map<std::string, BackgroundDef> ReadBackgrounds(const SourceTable& table, Diagnostics& diag) {
  std::map<std::string, BackgroundDef> out;
  for (const char* col : {"name", "top", "bottom", "motif"})
    if (!table.Column(col)) diag.Error(table.file, 1, std::string("header: missing column ") + col);
  for (const auto& row : table.rows) {
    BackgroundDef d;
    d.name = table.Field(row, "name");
    auto top = ParseHexColour(table.Field(row, "top"));
    auto bottom = ParseHexColour(table.Field(row, "bottom"));
    if (!top || !bottom) {
      diag.Error(table.file, row.line, "top and bottom must be colours written #RRGGBB");
      continue;
    }
    d.top = *top;
    d.bottom = *bottom;
    d.motif = table.Field(row, "motif");
    // emplace leaves an existing entry alone, so the first definition of a name stays and the
    // later one is only reported.
    if (!out.emplace(d.name, d).second) diag.Error(table.file, row.line, "background " + d.name + " is defined twice");
  }
  return out;
}

AtlasAsset RenderBackground(const BackgroundDef& def) {
  Image image(540, 960);
  FillGradient(image, def.top, def.bottom);
  // The separator keeps name and motif apart in the seed: "ab" with "c" differs from "a" with
  // "bc".
  Seeded random(def.name + "|" + def.motif);
  const Rgba light{255, 255, 255, 255};
  for (int i = 0; i < 18; ++i) {
    // Each circle takes four numbers in a fixed order: x, y, radius (20 to 130) and opacity (0.05
    // to 0.13). Centres lie inside the picture, but a circle may reach over its edge.
    const double x = random.Next() * image.width, y = random.Next() * image.height;
    const double r = 20 + random.Next() * 110;
    FillCircle(image, x, y, r, light, 0.05 + random.Next() * 0.08);
  }
  AtlasAsset a;
  a.pictureName = "Backgrounds/" + def.name + ".png";
  a.pictureBytes = EncodePng(image);
  a.sidecarName = "Backgrounds/" + def.name + ".atlas.json";
  a.sidecarJson = Sidecar(def.name + ".png", {{def.name, 0, 0, image.width, image.height}});
  return a;
}

std::optional<DetailRect> ParseDetail(const std::string& text) {
  DetailRect r;
  double* parts[] = {&r.x, &r.y, &r.w, &r.h};
  std::size_t start = 0;
  for (int i = 0; i < 4; ++i) {
    const std::size_t comma = text.find(',', start);
    // The first three pieces must end at a comma and the fourth must not. "0.1,0.2,0.3" fails at
    // the third piece and a fifth value fails at the fourth.
    if ((i < 3) != (comma != std::string::npos)) return std::nullopt;
    const std::string piece = text.substr(start, i < 3 ? comma - start : std::string::npos);
    char* end = nullptr;
    *parts[i] = std::strtod(piece.c_str(), &end);
    // strtod stops at the first character it cannot use, so "0.5x" leaves `end` short of the
    // piece's end. An empty piece needs its own test, since there `end` equals both start and end.
    if (piece.empty() || end != piece.c_str() + piece.size()) return std::nullopt;
    start = comma + 1;
  }
  // Lets a rectangle that touches the right or bottom edge overshoot by a billionth.
  const double eps = 1e-9;
  if (r.x < 0 || r.y < 0 || r.w <= 0 || r.h <= 0 || r.x + r.w > 1 + eps || r.y + r.h > 1 + eps) return std::nullopt;
  return r;
}

std::optional<AtlasAsset> RenderSeeItPair(const std::string& id, const Image& art, DetailRect d) {
  const int side = 768;
  const Rgba ground{0xF6, 0xF1, 0xE7, 255};
  Image sheet(side * 2, side, ground);
  // Whole picture, trimmed of its empty border and fitted with a margin.
  int left = art.width, top = art.height, right = -1, bottom = -1;
  // The bounds start inside out, so if no pixel has alpha above 8, `right` stays at -1 and the
  // test below catches it. Fainter pixels count as border.
  for (int y = 0; y < art.height; ++y)
    for (int x = 0; x < art.width; ++x)
      if (art.At(x, y).a > 8) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  if (right < left) return std::nullopt;  // an empty drawing
  const Image trimmed = Crop(art, left, top, right - left + 1, bottom - top + 1);
  // The longer side gets 86% of the square. A 400 x 200 drawing has fit 1.6512, becomes 660 x 330
  // and lands at (54, 219). The lower limit of 1 keeps a very thin drawing from shrinking to
  // nothing.
  const double fit = std::min((side * 0.86) / trimmed.width, (side * 0.86) / trimmed.height);
  const int fw = std::max(1, static_cast<int>(trimmed.width * fit));
  const int fh = std::max(1, static_cast<int>(trimmed.height * fit));
  Composite(sheet, trimmed, (side - fw) / 2, (side - fh) / 2, fw, fh);
  // Close-up: the detail rectangle (fractions of the trimmed drawing), widened
  // to a square around its centre and scaled to the same size.
  const double cx = (d.x + d.w / 2) * trimmed.width, cy = (d.y + d.h / 2) * trimmed.height;
  // For a 400 x 200 drawing and the detail 0.5,0.25,0.25,0.25 the centre is (250, 75) and the
  // sides are 100 and 50, so the square is 100 wide. The drawing is then placed at (-200, -25),
  // unscaled, which brings that centre to (50, 50). Where the square reaches past the drawing, the
  // ground colour shows.
  const double s = std::max(d.w * trimmed.width, d.h * trimmed.height);
  Image ground2(static_cast<int>(std::ceil(s)), static_cast<int>(std::ceil(s)), ground);
  Composite(ground2, trimmed, static_cast<int>(std::lround(s / 2 - cx)), static_cast<int>(std::lround(s / 2 - cy)),
            trimmed.width, trimmed.height);
  Composite(sheet, ground2, side, 0, side, side);
  AtlasAsset a;
  a.pictureName = "Pictures/" + id + ".jpg";
  a.pictureBytes = EncodeJpeg(sheet, 86);
  // Empty bytes are taken as a failed encoding, so the caller gets nullopt for this as for an
  // empty drawing.
  if (a.pictureBytes.empty()) return std::nullopt;
  a.sidecarName = "Pictures/" + id + ".atlas.json";
  a.sidecarJson = Sidecar(id + ".jpg", {{"FullView", 0, 0, side, side}, {"DetailView", side, 0, side, side}});
  return a;
}

AtlasAsset RenderEmojiBackground() {
  Image image(540, 960);
  FillGradient(image, Rgba{0xFF, 0xE0, 0x8A, 255}, Rgba{0xF2, 0x8C, 0x5B, 255});
  Seeded random("Emoji|Background");
  for (int i = 0; i < 24; ++i)
    FillCircle(image, random.Next() * 540, random.Next() * 960, 14 + random.Next() * 60, Rgba{255, 255, 255, 255},
               0.08 + random.Next() * 0.1);
  AtlasAsset a;
  a.pictureName = "Pictures/Background.png";
  a.pictureBytes = EncodePng(image);
  a.sidecarName = "Pictures/Background.atlas.json";
  a.sidecarJson = Sidecar("Background.png", {{"Background", 0, 0, 540, 960}});
  return a;
}

std::optional<Image> DrawEmojiRow(const std::string& emoji, const std::filesystem::path& font, std::string& error) {
  // The library is started by the first call that needs it and stays running, so later calls skip
  // this step.
  if (!TTF_WasInit() && TTF_Init() != 0) {
    error = std::string("cannot start the font renderer: ") + TTF_GetError();
    return std::nullopt;
  }
  // The colour emoji font has one bitmap strike (109 px); any size gives it.
  TTF_Font* f = TTF_OpenFont(font.string().c_str(), 109);
  if (!f) {
    error = "cannot open the emoji font " + font.string();
    return std::nullopt;
  }
  // Each emoji is drawn on its own and the row is set with a small, even gap
  // (the font's own space is almost as wide as an emoji).
  std::vector<Image> glyphs;
  std::size_t from = 0;
  // The `<=` with `from = blank + 1` ends the loop after the last piece, where `blank` is the
  // text's size. Doubled blanks give empty pieces, which are skipped: "A  B" yields "A" and "B".
  while (from <= emoji.size()) {
    std::size_t blank = emoji.find(' ', from);
    if (blank == std::string::npos) blank = emoji.size();
    const std::string one = emoji.substr(from, blank - from);
    from = blank + 1;
    if (one.empty()) continue;
    SDL_Surface* drawn = TTF_RenderUTF8_Blended(f, one.c_str(), SDL_Color{0, 0, 0, 255});
    // RGBA32 means the bytes R, G, B, A in memory on any byte order, which the raw copy into the
    // image below relies on. The first surface is freed before the result is checked, so both
    // outcomes release it.
    SDL_Surface* rgba = drawn ? SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (drawn) SDL_FreeSurface(drawn);
    if (!rgba) {
      TTF_CloseFont(f);
      error = "the emoji font draws nothing for \"" + one + "\"";
      return std::nullopt;
    }
    Image g(rgba->w, rgba->h);
    // Copied row by row because a surface's pitch may be larger than its width times four.
    for (int y = 0; y < rgba->h; ++y)
      std::memcpy(&g.pixels[static_cast<std::size_t>(y) * rgba->w],
                  static_cast<std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
                  static_cast<std::size_t>(rgba->w) * 4);
    SDL_FreeSurface(rgba);
    glyphs.push_back(std::move(g));
  }
  TTF_CloseFont(f);
  if (glyphs.empty()) {
    error = "no emoji to draw";
    return std::nullopt;
  }
  const int gap = 16;
  // Starting at minus one gap leaves no gap after the last glyph: two glyphs 100 wide give -16 +
  // 116 + 116 = 216.
  int width = -gap, height = 0;
  for (const auto& g : glyphs) {
    width += g.width + gap;
    height = std::max(height, g.height);
  }
  Image row(width, height, Rgba{0, 0, 0, 0});
  int x = 0;
  for (const auto& g : glyphs) {
    // Shorter glyphs are centred vertically: one 100 high in a row 128 high starts 14 pixels down.
    for (int y = 0; y < g.height; ++y)
      for (int i = 0; i < g.width; ++i) row.At(x + i, (height - g.height) / 2 + y) = g.At(i, y);
    x += g.width + gap;
  }
  return row;
}

std::optional<AtlasAsset> RenderEmojiRow(const std::string& id, const std::string& emoji,
                                         const std::filesystem::path& font, std::string& error) {
  auto row = DrawEmojiRow(emoji, font, error);
  if (!row) return std::nullopt;
  AtlasAsset a;
  a.pictureName = "Pictures/" + id + ".png";
  a.pictureBytes = EncodePng(*row);
  a.sidecarName = "Pictures/" + id + ".atlas.json";
  a.sidecarJson = Sidecar(id + ".png", {{id, 0, 0, row->width, row->height}});
  return a;
}

// The checks form one chain, so a row reports only its first problem. Only rows that pass them all
// are stored, and the first listing of an address wins.
std::map<std::string, CoverDef> ReadCovers(const SourceTable& table, Diagnostics& diag) {
  std::map<std::string, CoverDef> covers;
  for (const auto& r : table.rows) {
    CoverDef d;
    d.address = table.Field(r, "address");
    const auto top = ParseHexColour(table.Field(r, "top")), bottom = ParseHexColour(table.Field(r, "bottom"));
    d.emoji = table.Field(r, "emoji");
    const std::string size = table.Field(r, "shape");
    // The empty test has to come first, because front() must not be called on an empty string.
    if (d.address.empty() || d.address.find("..") != std::string::npos || d.address.front() == '/')
      diag.Error(table.file, r.line, "column address: \"" + d.address + "\" is not a picture address");
    else if (!top || !bottom)
      diag.Error(table.file, r.line, "columns top, bottom: colours are written #RRGGBB");
    else if (size != "box" && size != "wide")
      diag.Error(table.file, r.line, "column shape: \"" + size + "\" is neither box nor wide");
    else if (d.emoji.empty())
      diag.Error(table.file, r.line, "column emoji: empty");
    else if (covers.count(d.address))
      diag.Error(table.file, r.line, "address " + d.address + " is listed twice");
    else {
      d.top = *top;
      d.bottom = *bottom;
      d.wide = size == "wide";
      covers[d.address] = d;
    }
  }
  return covers;
}

std::optional<std::string> RenderCover(const CoverDef& def, const std::filesystem::path& font, std::string& error) {
  const int w = def.wide ? 1260 : 600, h = def.wide ? 570 : 600;
  Image image(w, h);
  FillGradient(image, def.top, def.bottom);
  Seeded random(def.address);
  const Rgba light{255, 255, 255, 255};
  for (int i = 0; i < 14; ++i)
    FillCircle(image, random.Next() * w, random.Next() * h, 20 + random.Next() * 90, light, 0.06 + random.Next() * 0.08);
  auto row = DrawEmojiRow(def.emoji, font, error);
  if (!row) return std::nullopt;
  // The emoji take most of the height, or all the width they can get.
  const double scale = std::min(0.62 * h / row->height, 0.84 * w / row->width);
  const int ew = static_cast<int>(row->width * scale), eh = static_cast<int>(row->height * scale);
  Composite(image, *row, (w - ew) / 2, (h - eh) / 2, ew, eh);
  // Rounded corners with a soft edge, in the colour of the cards the
  // pictures sit on: without transparency they can be a JPEG, which the app
  // decodes five times faster than a PNG (the game selection opens with two).
  const Rgba card{0xFF, 0xFA, 0xF2, 255};
  const double radius = 0.09 * std::min(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The clamp finds the nearest point of an inner rectangle inset by the radius, so `d` is the
      // signed distance to the rounded outline. On a 600 x 600 box the radius is 54: pixel (0, 0)
      // has d of about 21.7 and becomes pure card colour, while one deep inside has -54 and stays
      // as it is. The blend runs over the last pixel before the outline, so this pass must follow
      // all other painting.
      const double cx = std::clamp(x + 0.5, radius, w - radius), cy = std::clamp(y + 0.5, radius, h - radius);
      const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy) - radius;
      if (d > -1) image.At(x, y) = Mix(image.At(x, y), card, std::clamp(d + 1, 0.0, 1.0));
    }
  return EncodeJpeg(image, 92);
}

}  // namespace content
