// maps.h — the PinIt maps: their definitions, pictures and layouts.
//
// Sources: content/questions/maps.tsv, one map per row:
//   name  projection  lonMin lonMax latMin latMax  standardParallel  width height  equatorOffset  [highlight]
// "mercator" maps are spherical world maps (they wrap east-west); their
// `equatorOffset` is the equator's height in map units from the centre (y up).
// "equirectangular" maps are flat: the picture spans lonMin..lonMax and
// latMin..latMax linearly, and questions give positions as fractions of the
// map's width and height from its centre.
//
// Flat maps are drawn from country outlines (Natural Earth, read as TopoJSON,
// topojson.h): water in a calm blue, every country filled in a calm land
// colour, the country named in `highlight` (its Natural Earth name, e.g.
// "Germany") in a warm one, borders and coast lines as antialiased lines.
// The World map is reprojected from the equirectangular earth picture.
// Each map becomes two objects of the kind's root bundle ("pinit", shared by
// every content set; the game looks there first): the picture
// "Maps/<name>.jpg", reprojected from the equirectangular earth picture, and
// the layout "Maps/<name>.map.json":
//   {"name": "World", "picture": "World.jpg", "isSpherical": true,
//    "width": 4096, "height": 2447, "equatorOffset": -364.686,
//    "projection": "mercator", "lonMin": -180, "lonMax": 180,
//    "latMin": -60.0128, "latMax": 80,
//    "backgroundColor": "#0E2A47", "targetColor": "#D55E00"}
// A flat map's background is the colour most of its top and bottom edges
// have (its water or its land), so a zoomed-out map does not end at a band.
#pragma once
#include <map>
#include <optional>
#include <string>

#include "diagnostics.h"
#include "image.h"
#include "source_table.h"
#include "topojson.h"

namespace content {

struct MapDef {
  std::string name;
  bool spherical = false;
  double lonMin = 0, lonMax = 0, latMin = 0, latMax = 0, standardParallel = 0;
  int width = 0, height = 0;
  double equatorOffset = 0;
  std::string highlight;  // flat maps: the country drawn in the warm colour
  std::size_t line = 0;
};

// Reads and checks the map definitions.
std::map<std::string, MapDef> ReadMaps(const SourceTable& table, Diagnostics& diag);

// Checks one PinIt row: `latitude` / `longitude` inside the map, and, when
// the row has `build_lat` / `build_lon`, that they give its game coordinates.
void CheckPinItRow(const SourceTable& table, const SourceRow& row, const MapDef& map, Diagnostics& diag);

struct MapAsset {
  std::string pictureBytes;  // JPEG
  std::string layoutJson;
};
// A spherical (Mercator) map from the equirectangular earth picture.
MapAsset RenderMap(const MapDef& map, const Image& earth);
// A flat map from the country outlines; `countries` in degrees (WGS 84).
MapAsset RenderFlatMap(const MapDef& map, const Topology& countries);

}  // namespace content
