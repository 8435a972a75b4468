// map.h — the arithmetic of a PinIt map: where a place lies on it, where a
// tap lands, and how far two points are apart.
//
//   auto map = Map::FromLayout(bundle->LoadMapLayout("World").Value(), "pinit/World", &error);
//   Vec2 target = map->Project(content.latitude, content.longitude);
//   Vec2 d = map->GetDistance(pin, target);   // the short way on a world map
//
// Map coordinates: the map's own rectangle of `width` x `height`, origin at
// its centre, x to the right, y up (the local space of a centre-pivoted node
// of the map's size).
//
// A spherical map is a Mercator world map whose width spans 360 degrees: it
// wraps east-west, so a point beyond its right edge is the same as one that
// far in from the left edge, and a distance goes the short way round (a pin
// just east of the date line is near a target just west of it). A flat map
// ends at its edges. Vertically no map wraps.
//
// Bad input: a layout without a positive width and height, or with colours
// that are not "#RRGGBB", is refused with a message naming `where`.
#pragma once
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/math.h"

namespace spl {

class Map {
 public:
  std::string name;
  std::string picture;  // file name of the picture beside the layout
  float width = 0, height = 0;
  bool isSpherical = false;
  float equatorOffset = 0;  // spherical: height of the equator above the centre
  engine::Color backgroundColor = engine::Color::Hex(0x0E2A47);
  engine::Color targetColor = engine::Color::Hex(0xD55E00);

  // Reads a map layout ("<name>.map.json" of the content builder).
  static std::optional<Map> FromLayout(const nlohmann::json& layout, const std::string& where, std::string* error);

  // The point itself; on a spherical map x wrapped into -W/2 .. W/2.
  engine::Vec2 GetPosition(engine::Vec2 position) const;
  // to - from; on a spherical map the shorter way round the world.
  engine::Vec2 GetDistance(engine::Vec2 from, engine::Vec2 to) const;

  // A place of the content in map coordinates. Spherical: `latitude` and
  // `longitude` in degrees (Mercator, single precision, as the maps are
  // drawn); flat: fractions of the height and width from the centre.
  engine::Vec2 Project(double latitude, double longitude) const;
  // Whether a point (after GetPosition) lies on the map: inside its height,
  // and on a flat map inside its width too. Edges count as on the map.
  bool Contains(engine::Vec2 position) const;
  // Why the content's place cannot be shown on this map ("" when it can):
  // not a number, a pole (no Mercator height), or off the map.
  std::string PlaceProblem(double latitude, double longitude) const;
};

}  // namespace spl
