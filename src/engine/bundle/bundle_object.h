// bundle_object.h — what a content bundle holds, and how objects are typed.
//
// A bundle is a zip file of named objects. The name of an object is its path
// inside the zip ("Assets/Data/Content/Quiz1/Tasks/12.mp3"); its kind comes
// from the end of the name:
//
//   ".atlas.json"                  AtlasLayout  a sidecar that cuts a picture
//                                               into named sprites (below)
//   ".map.json"                    MapLayout    a map's layout, JSON
//   ".db" ".csv" ".txt" ".json"    Text         raw bytes (databases stay opaque)
//   ".png" ".jpg" ".jpeg"          Picture      raw bytes; decoding is the
//                                               render layer's job
//   ".mp3" ".ogg" ".wav"           Audio        raw bytes
//   "AssetBundleManifest"          Manifest     the catalogue (manifest.h)
//   anything else                  Other        raw bytes
// Endings are compared without regard to case.
//
// Sprite atlas sidecar ("Background.atlas.json" beside "Background.png"):
//   {"picture": "Background.png",          // optional; default: the name
//                                          // with ".atlas.json" -> ".png"
//    "sprites": [
//      {"name": "Background", "x": 0, "y": 0, "w": 1080, "h": 1920},
//      {"name": "Button", "x": 0, "y": 1920, "w": 200, "h": 80,
//       "border": [24, 24, 24, 24]}]}      // optional 9-slice insets:
//                                          // left, bottom, right, top
// The picture path is relative to the sidecar's folder. Rectangles are in
// pixels with the origin at the picture's top-left corner; they must lie
// inside the picture, which the render layer checks when it decodes it.
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/io_result.h"

namespace engine {

enum class BundleObjectKind { Text, Picture, AtlasLayout, Audio, MapLayout, Manifest, Other };

// The kind of an object by its name (table above).
BundleObjectKind KindOfObjectName(std::string_view name);
const char* KindName(BundleObjectKind kind);

// One object read out of a bundle. A copy: it stays valid after the bundle
// is unloaded.
struct BundleObject {
  std::string name;  // full path inside the bundle
  BundleObjectKind kind = BundleObjectKind::Other;
  std::string bytes;
  std::string_view Text() const { return bytes; }
};

struct AtlasSprite {
  std::string name;
  int x = 0, y = 0, width = 0, height = 0;
  std::array<int, 4> border{};  // left, bottom, right, top
};

// A picture (raw bytes) and its named rectangles.
struct AtlasLayout {
  std::string name;         // the sidecar's path
  std::string pictureName;  // the picture's path
  std::string pictureBytes;
  std::vector<AtlasSprite> sprites;  // in the sidecar's order

  // The sprite called `spriteName`, or nullptr.
  const AtlasSprite* Find(std::string_view spriteName) const;
};

// Reads a sidecar: fills `sprites` and returns the picture's path inside the
// bundle. Fails, naming `sidecarName`, on malformed JSON, a missing field,
// a negative or zero-sized rectangle, or a duplicate sprite name.
IoResult<std::string> ParseAtlasSidecar(std::string_view sidecarName, std::string_view json,
                                        std::vector<AtlasSprite>& sprites);

}  // namespace engine
