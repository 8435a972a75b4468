// topojson.h — reads country outlines from a TopoJSON file.
//
// TopoJSON stores every line once, as an "arc"; a polygon lists the arcs of
// its rings by index, ~i (that is −i−1) meaning arc i walked backwards. With
// a "transform" the arcs are quantized: each point is an integer delta from
// the one before, and lon = x × scale[0] + translate[0], lat likewise.
//
//   std::string error;
//   auto topo = content::ReadTopology(text, "countries", error);
//   if (!topo) { report(error); }
//   for (const auto& g : topo->geometries)
//     for (const auto& polygon : g.polygons)
//       for (const auto& ring : polygon) draw(topo->Ring(ring));
//
// Only "Polygon" and "MultiPolygon" geometries are kept; others (points,
// lines, null geometries) are skipped. Bad input — not JSON, no such object,
// an arc index out of range, a malformed point — gives nullopt and `error`.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace content {

struct LonLat {
  double lon = 0, lat = 0;
};

struct TopoGeometry {
  std::string id;    // "id" of the geometry, numbers written as text ("276")
  std::string name;  // properties.name, or empty
  // polygon -> rings (the first the outline, then holes) -> arc references.
  std::vector<std::vector<std::vector<int>>> polygons;
};

struct Topology {
  std::vector<std::vector<LonLat>> arcs;  // decoded, in degrees
  std::vector<TopoGeometry> geometries;   // of the object asked for

  // The closed ring of `arcRefs` as points: the arcs joined in order, each
  // arc's first point left out after the first arc (it repeats the end of
  // the arc before). References must be valid (ReadTopology checks them).
  std::vector<LonLat> Ring(const std::vector<int>& arcRefs) const;
  // How many geometries use each arc: 1 for a coast, 2 for a shared border.
  std::vector<int> ArcUses() const;
};

std::optional<Topology> ReadTopology(const std::string& json, const std::string& object, std::string& error);

// The arc index a reference names (~i -> i) and whether it runs backwards.
inline int ArcIndex(int ref) { return ref < 0 ? ~ref : ref; }

}  // namespace content
