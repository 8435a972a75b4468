#include "maps.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <nlohmann/json.hpp>

#include "record_schema.h"

namespace content {

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;
double MercatorY(double latDeg) { return std::log(std::tan(std::numbers::pi / 4 + latDeg * kDeg / 2)); }

// Flat maps show a small area, where the earth picture has few pixels: drawn
// as they are they would be a blur. Instead every pixel is classed as water
// or land by its colour and painted in two calm map colours. Classing the
// smoothly upsampled picture gives smooth coast lines.
Rgba FlatMapColour(Rgba c) {
  const double water = (c.b - std::max(c.r, c.g)) / 255.0;
  const double t = std::clamp((water - 0.02) / 0.08, 0.0, 1.0);
  const double light = (0.299 * c.r + 0.587 * c.g + 0.114 * c.b) / 255.0;
  const Rgba land = Mix(Rgba{0xC9, 0xDB, 0xA8, 255}, Rgba{0xEF, 0xE6, 0xC8, 255}, std::clamp(light * 2.2 - 0.3, 0.0, 1.0));
  const Rgba sea{0x8F, 0xC1, 0xE3, 255};
  return Mix(land, sea, t * t * (3 - 2 * t));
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
    double lat = 0;
    if (m.spherical) lat = (2 * std::atan(std::exp(top - v * (top - bottom))) - std::numbers::pi / 2) / kDeg;
    else lat = m.latMax - v * (m.latMax - m.latMin);
    const double sy = (90 - lat) / 180 * earth.height;
    for (int px = 0; px < m.width; ++px) {
      const double lon = m.lonMin + (px + 0.5) / m.width * (m.lonMax - m.lonMin);
      const double sx = (lon + 180) / 360 * earth.width;
      const Rgba c = earth.Sample(sx, sy, true);
      out.At(px, py) = m.spherical ? c : FlatMapColour(c);
    }
  }
  MapAsset asset;
  asset.pictureBytes = EncodeJpeg(out, 88);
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
  j["backgroundColor"] = "#0E2A47";
  j["targetColor"] = "#D55E00";
  asset.layoutJson = j.dump(2) + "\n";
  return asset;
}

}  // namespace content
