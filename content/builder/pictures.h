// pictures.h — the pictures of EstimateIt and SeeIt.
//
// EstimateIt backgrounds: content/pictures/backgrounds.tsv lists every
// background a question may name (columns name, top, bottom: two colours
// "#RRGGBB" of a vertical gradient, and motif: a word that seeds the soft
// pattern of circles). Each becomes the atlas "<name>" of the EstimateIt
// bundle: "Backgrounds/<name>.png" (540 x 960) with one sprite "<name>".
//
// SeeIt, Regular variant: a row names a clip-art picture (`build_picture`, a
// path below the clip-art folder) and the close-up (`build_detail`: "x,y,w,h"
// as fractions of the drawing trimmed of its empty border). It becomes the atlas "<id>" of the SeeIt
// bundle: "Pictures/<id>.jpg" (1536 x 768) with the sprites "FullView" (the
// whole picture on a light ground, left half) and "DetailView" (the close-up,
// right half).
//
// SeeIt, Emoji variant: the atlas "Background" (one sprite "Background") and,
// per row, the atlas "<id>" whose sprite "<id>" is the row's `build_emoji`
// drawn with the colour emoji font.
#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "diagnostics.h"
#include "image.h"
#include "source_table.h"

namespace content {

struct BackgroundDef {
  std::string name;
  Rgba top, bottom;
  std::string motif;
};
std::map<std::string, BackgroundDef> ReadBackgrounds(const SourceTable& table, Diagnostics& diag);

struct AtlasAsset {
  std::string pictureName;   // path inside the bundle
  std::string pictureBytes;
  std::string sidecarName;   // "<...>.atlas.json"
  std::string sidecarJson;
};

AtlasAsset RenderBackground(const BackgroundDef& def);

struct DetailRect {
  double x = 0, y = 0, w = 0, h = 0;
};
// "x,y,w,h" with every value in 0..1, w and h > 0, x + w and y + h <= 1.
std::optional<DetailRect> ParseDetail(const std::string& text);

std::optional<AtlasAsset> RenderSeeItPair(const std::string& id, const Image& clipArt, DetailRect detail);

AtlasAsset RenderEmojiBackground();
// Fails (nullopt, `error` set) when the font is missing or draws nothing.
std::optional<AtlasAsset> RenderEmojiRow(const std::string& id, const std::string& emoji,
                                         const std::filesystem::path& font, std::string& error);

// Covers: the pictures of the boxes and of their information panels
// (content/pictures/covers.tsv: address, top, bottom, shape, emoji). Each is
// a vertical gradient from `top` to `bottom` with soft circles and the
// row of `emoji` in the middle, with rounded corners: 600 x 600 for the
// shape "box", 1260 x 570 for "wide". The app finds it by its address in
// the asset catalog.
struct CoverDef {
  std::string address;
  Rgba top, bottom;
  bool wide = false;
  std::string emoji;  // separated by blanks
};
std::map<std::string, CoverDef> ReadCovers(const SourceTable& table, Diagnostics& diag);
// JPEG bytes (corners rounded into the card colour); fails (nullopt, `error`
// set) when the emoji font draws nothing.
std::optional<std::string> RenderCover(const CoverDef& def, const std::filesystem::path& font, std::string& error);

}  // namespace content
