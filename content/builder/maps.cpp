#include "maps.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include <nlohmann/json.hpp>

#include "raster.h"
#include "record_schema.h"

namespace content {

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;
double MercatorY(double latDeg) { return std::log(std::tan(std::numbers::pi / 4 + latDeg * kDeg / 2)); }

// The flat maps' colours: calm, so pins and the target mark stand out.
constexpr Rgba kWater{0xA8, 0xCD, 0xE8, 255};
constexpr Rgba kLand{0xEE, 0xEA, 0xDC, 255};
constexpr Rgba kHighlight{0xF6, 0xC8, 0x7E, 255};
constexpr Rgba kBorder{0x8C, 0x7B, 0x6B, 255};
constexpr Rgba kCoast{0x4E, 0x7D, 0xA6, 255};
constexpr double kBorderWidth = 2.6, kCoastWidth = 1.8;

// A ring that crosses the 180° meridian jumps by 360° of longitude in the
// data; walked on continuously (and then moved by whole turns so that its
// middle lies on the map's side of the world) it stays one closed shape.
std::vector<LonLat> Unwrapped(std::vector<LonLat> points) {
  double shift = 0, lo = 1e9, hi = -1e9;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const double step = points[i].lon + shift - points[i - 1].lon;
    if (step > 180) shift -= 360;
    else if (step < -180) shift += 360;
    points[i].lon += shift;
  }
  for (const auto& p : points) lo = std::min(lo, p.lon), hi = std::max(hi, p.lon);
  const double turns = std::round((lo + hi) / 2 / 360);
  if (turns != 0)
    for (auto& p : points) p.lon -= turns * 360;
  return points;
}

// A line is cut where it jumps across the 180° meridian, so no stroke
// runs across the whole map.
std::vector<std::vector<LonLat>> SplitAtJumps(const std::vector<LonLat>& points) {
  std::vector<std::vector<LonLat>> parts(1);
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i > 0 && std::abs(points[i].lon - points[i - 1].lon) > 180) parts.emplace_back();
    parts.back().push_back(points[i]);
  }
  return parts;
}

std::string Hex(Rgba c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", c.r, c.g, c.b);
  return text;
}

// The colour the view shows above and below a zoomed-out flat map: the one
// most of its top and bottom edges have, water or land, so the map seems to
// go on instead of ending at a band of another colour.
Rgba EdgeColour(const Image& image) {
  long water = 0, land = 0;
  for (int y : {0, image.height - 1})
    for (int x = 0; x < image.width; ++x) {
      const Rgba& c = image.At(x, y);
      (c.r == kWater.r && c.g == kWater.g && c.b == kWater.b ? water : land) += 1;
    }
  return water >= land ? kWater : kLand;
}

std::string LayoutJson(const MapDef& m, const std::string& backgroundColor = "#0E2A47") {
  nlohmann::ordered_json j;
  j["name"] = m.name;
  j["picture"] = m.name + ".jpg";
  j["isSpherical"] = m.spherical;
  j["width"] = m.width;
  j["height"] = m.height;
  j["equatorOffset"] = m.spherical ? m.equatorOffset : 0.0;
  j["projection"] = m.spherical ? "mercator" : "equirectangular";
  j["lonMin"] = m.lonMin;
  j["lonMax"] = m.lonMax;
  j["latMin"] = m.latMin;
  j["latMax"] = m.latMax;
  j["backgroundColor"] = backgroundColor;
  j["targetColor"] = "#D55E00";
  return j.dump(2) + "\n";
}

}  // namespace

std::map<std::string, MapDef> ReadMaps(const SourceTable& table, Diagnostics& diag) {
  std::map<std::string, MapDef> maps;
  for (const char* col : {"name", "projection", "lonMin", "lonMax", "latMin", "latMax", "width", "height"})
    if (!table.Column(col)) diag.Error(table.file, 1, std::string("header: missing column ") + col);
  for (const auto& row : table.rows) {
    MapDef m;
    m.line = row.line;
    m.name = table.Field(row, "name");
    const std::string projection = table.Field(row, "projection");
    if (projection != "mercator" && projection != "equirectangular") {
      diag.Error(table.file, row.line, "projection \"" + projection + "\" is neither mercator nor equirectangular");
      continue;
    }
    m.spherical = projection == "mercator";
    auto real = [&](const char* col, double& out, bool required) {
      const std::string& v = table.Field(row, col);
      if (v.empty() && !required) return true;
      auto p = ParseReal(v);
      if (!p) {
        diag.Error(table.file, row.line, std::string("column ") + col + ": \"" + v + "\" is not a number");
        return false;
      }
      out = *p;
      return true;
    };
    double w = 0, h = 0;
    bool ok = real("lonMin", m.lonMin, true) & real("lonMax", m.lonMax, true) & real("latMin", m.latMin, true) &
              real("latMax", m.latMax, true) & real("standardParallel", m.standardParallel, false) &
              real("width", w, true) & real("height", h, true) & real("equatorOffset", m.equatorOffset, m.spherical);
    if (!ok) continue;
    m.width = static_cast<int>(w);
    m.height = static_cast<int>(h);
    if (m.lonMin >= m.lonMax || m.latMin >= m.latMax || m.latMin < -85 || m.latMax > 85 || m.width < 16 ||
        m.height < 16 || m.width > 8192 || m.height > 8192) {
      diag.Error(table.file, row.line, "map " + m.name + ": bounds or size out of range");
      continue;
    }
    if (m.spherical) {
      // The picture must show the projection's proportions, or pins would
      // land off their places: the height follows from the width.
      const double expected = m.width * (MercatorY(m.latMax) - MercatorY(m.latMin)) / ((m.lonMax - m.lonMin) * kDeg);
      if (std::abs(expected - m.height) > 2)
        diag.Error(table.file, row.line,
                   "map " + m.name + ": height " + std::to_string(m.height) + " does not fit the Mercator bounds (" +
                       std::to_string(std::lround(expected)) + ")");
      const double equator = m.height / 2.0 - m.height * MercatorY(m.latMax) / (MercatorY(m.latMax) - MercatorY(m.latMin));
      if (std::abs(equator - m.equatorOffset) > 1)
        diag.Error(table.file, row.line, "map " + m.name + ": equatorOffset should be " + std::to_string(equator));
    }
    m.highlight = table.Field(row, "highlight");
    if (!maps.emplace(m.name, m).second) diag.Error(table.file, row.line, "map " + m.name + " is defined twice");
  }
  return maps;
}

void CheckPinItRow(const SourceTable& table, const SourceRow& row, const MapDef& map, Diagnostics& diag) {
  auto lat = ParseReal(table.Field(row, "latitude"));
  auto lon = ParseReal(table.Field(row, "longitude"));
  if (!lat || !lon) return;  // reported by the schema
  if (map.spherical) {
    if (*lat < map.latMin || *lat > map.latMax || *lon < -180 || *lon > 180)
      diag.Error(table.file, row.line, "latitude/longitude lie outside the map " + map.name);
  } else if (std::abs(*lat) > 0.5 || std::abs(*lon) > 0.5) {
    diag.Error(table.file, row.line,
               "latitude/longitude on the flat map " + map.name + " are fractions from the centre (-0.5 .. 0.5)");
  }
  auto realLat = ParseReal(table.Field(row, "build_lat"));
  auto realLon = ParseReal(table.Field(row, "build_lon"));
  if (!realLat || !realLon) return;
  double wantLat = *realLat, wantLon = *realLon;
  if (!map.spherical) {
    wantLon = (*realLon - (map.lonMin + map.lonMax) / 2) / (map.lonMax - map.lonMin);
    wantLat = (*realLat - (map.latMin + map.latMax) / 2) / (map.latMax - map.latMin);
  }
  const double tolerance = map.spherical ? 1e-3 : 1e-5;
  if (std::abs(wantLat - *lat) > tolerance || std::abs(wantLon - *lon) > tolerance)
    diag.Error(table.file, row.line,
               "latitude/longitude do not match build_lat/build_lon (run content/questions/pinit_coords.py)");
}

MapAsset RenderMap(const MapDef& m, const Image& earth) {
  Image out(m.width, m.height);
  const double top = MercatorY(m.latMax), bottom = MercatorY(m.latMin);
  for (int py = 0; py < m.height; ++py) {
    const double v = (py + 0.5) / m.height;
    const double lat = (2 * std::atan(std::exp(top - v * (top - bottom))) - std::numbers::pi / 2) / kDeg;
    const double sy = (90 - lat) / 180 * earth.height;
    for (int px = 0; px < m.width; ++px) {
      const double lon = m.lonMin + (px + 0.5) / m.width * (m.lonMax - m.lonMin);
      const double sx = (lon + 180) / 360 * earth.width;
      out.At(px, py) = earth.Sample(sx, sy, true);
    }
  }
  return {EncodeJpeg(out, 88), LayoutJson(m)};
}

MapAsset RenderFlatMap(const MapDef& m, const Topology& countries) {
  Image out(m.width, m.height, kWater);
  // Where the game puts a point: linear in longitude and latitude, the top
  // edge at latMax (FORMAT.md, "The maps").
  const double sx = m.width / (m.lonMax - m.lonMin), sy = m.height / (m.latMax - m.latMin);
  auto project = [&](LonLat p) { return PointF{(p.lon - m.lonMin) * sx, (m.latMax - p.lat) * sy}; };
  // Shapes wholly outside the map (with a margin for the line widths) are
  // left out; everything else is clipped by the rasteriser.
  const double margin = 0.05 * (m.lonMax - m.lonMin);
  auto touches = [&](const std::vector<LonLat>& points) {
    double lo = 1e9, hi = -1e9, south = 1e9, north = -1e9;
    for (const auto& p : points) lo = std::min(lo, p.lon), hi = std::max(hi, p.lon), south = std::min(south, p.lat),
                                 north = std::max(north, p.lat);
    return hi >= m.lonMin - margin && lo <= m.lonMax + margin && north >= m.latMin - margin &&
           south <= m.latMax + margin;
  };

  for (const auto& g : countries.geometries) {
    std::vector<std::vector<PointF>> rings;
    for (const auto& polygon : g.polygons)
      for (const auto& ring : polygon) {
        const auto points = Unwrapped(countries.Ring(ring));
        if (!touches(points)) continue;
        std::vector<PointF> projected;
        projected.reserve(points.size());
        for (const auto& p : points) projected.push_back(project(p));
        rings.push_back(std::move(projected));
      }
    if (!rings.empty()) FillRings(out, rings, !m.highlight.empty() && g.name == m.highlight ? kHighlight : kLand);
  }
  const Rgba background = EdgeColour(out);

  // An arc two countries share is a border; one that only one country uses
  // is a coast.
  const auto uses = countries.ArcUses();
  std::vector<std::vector<PointF>> borders, coasts;
  for (std::size_t a = 0; a < countries.arcs.size(); ++a) {
    if (uses[a] == 0 || !touches(countries.arcs[a])) continue;
    for (const auto& part : SplitAtJumps(countries.arcs[a])) {
      std::vector<PointF> line;
      for (const auto& p : part) line.push_back(project(p));
      (uses[a] >= 2 ? borders : coasts).push_back(std::move(line));
    }
  }
  StrokeLines(out, coasts, kCoastWidth, kCoast);
  StrokeLines(out, borders, kBorderWidth, kBorder);
  return {EncodeJpeg(out, 90), LayoutJson(m, Hex(background))};
}

}  // namespace content
