/*
 * Reads a map's layout and does its geometry: projecting a place, wrapping a point, measuring a
 * distance and judging whether a place can be shown. The spherical flag decides in each of these
 * whether x wraps or ends at an edge. `PlaceProblem` chains the others, projecting, wrapping and
 * then testing the bounds.
 */
#include "minigames/map.h"

#include <cmath>

#include "app/shared/config_reader.h"
#include "app/shared/utility.h"

namespace spl {

using engine::Vec2;

std::optional<Map> Map::FromLayout(const nlohmann::json& layout, const std::string& where, std::string* error) {
  ConfigReader r{where, error};
  if (!layout.is_object()) {
    r.Fail("layout", "is not a JSON object");
    return std::nullopt;
  }
  Map m;
  m.name = r.String(layout, "name", "layout", false);
  m.picture = r.String(layout, "picture", "layout");
  m.width = static_cast<float>(r.Float(layout, "width", "layout", 1, 1 << 16));
  m.height = static_cast<float>(r.Float(layout, "height", "layout", 1, 1 << 16));
  m.isSpherical = r.Bool(layout, "isSpherical", "layout");
  // Optional keys are read only when present; otherwise the member's default stays.
  if (layout.contains("equatorOffset"))
    m.equatorOffset = static_cast<float>(r.Float(layout, "equatorOffset", "layout", -(1 << 16), 1 << 16));
  if (layout.contains("backgroundColor")) m.backgroundColor = r.Color(layout, "backgroundColor", "layout");
  if (layout.contains("targetColor")) m.targetColor = r.Color(layout, "targetColor", "layout");
  // Checked once after all the reads, so a partly filled map is not handed out.
  if (!r.ok) return std::nullopt;
  return m;
}

Vec2 Map::GetPosition(Vec2 p) const {
  if (isSpherical) p.x = Utility::Wrap(p.x, -width / 2, width / 2);
  return p;
}

Vec2 Map::GetDistance(Vec2 from, Vec2 to) const {
  Vec2 d = to - from;
  // On a map 4096 wide, from x = 2000 to -2000 is -4000 directly but 96 across the edge.
  if (isSpherical) d.x = Utility::Wrap(d.x, -width / 2, width / 2);
  return d;
}

Vec2 Map::Project(double latitude, double longitude) const {
  if (!isSpherical) return {static_cast<float>(longitude) * width, static_cast<float>(latitude) * height};
  // Mercator with the map's width spanning 360 degrees, in single precision
  // as the builder draws it.
  const float lat = static_cast<float>(latitude), lon = static_cast<float>(longitude);
  const float x = lon / 360.0f * width;
  // At latitude 0 the tangent is 1 and its logarithm 0, so the equator lands exactly on
  // `equatorOffset`.
  const float y = width / 6.2831855f * std::log(std::tan((lat * 0.5f + 45.0f) * 0.017453292f)) + equatorOffset;
  return {x, y};
}

bool Map::Contains(Vec2 p) const {
  // Written as a negation so that a NaN y is refused as well.
  if (!(std::fabs(p.y) <= height / 2)) return false;
  return isSpherical || std::fabs(p.x) <= width / 2;
}

std::string Map::PlaceProblem(double latitude, double longitude) const {
  if (!std::isfinite(latitude) || !std::isfinite(longitude)) return "the place is not a number";
  if (isSpherical && (std::fabs(latitude) >= 90 || std::fabs(longitude) > 180))
    return "latitude or longitude out of range";
  const Vec2 p = Project(latitude, longitude);
  // Tested again after projecting: a latitude just below 90 can round to 90 in single precision
  // and lose its finite height.
  if (!std::isfinite(p.x) || !std::isfinite(p.y) || !Contains(GetPosition(p))) return "the place lies off the map";
  return {};
}

}  // namespace spl
