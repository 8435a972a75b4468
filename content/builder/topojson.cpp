/*
 * Reads a TopoJSON text into a `Topology` and works on its shared arcs. `ReadTopology` decodes the
 * arcs first, because the geometry readers below it check each arc reference against the arc
 * count. Geometries keep references rather than points, so a border shared by two of them is
 * stored once; `Ring` turns references into points on demand, and `ArcUses` counts how many
 * geometries share an arc. The first failure ends the read with a message in `error` and no
 * topology.
 */
#include "topojson.h"

#include <set>

#include <nlohmann/json.hpp>

namespace content {

// Joins the arcs in order into one line of points. The references are used unchecked here, so they
// must be in range for `arcs`, as `ReadRing` ensures. An empty list gives no points.
std::vector<LonLat> Topology::Ring(const std::vector<int>& arcRefs) const {
  std::vector<LonLat> points;
  for (int ref : arcRefs) {
    const auto& arc = arcs[static_cast<std::size_t>(ArcIndex(ref))];
    // Neighbouring arcs share their joint, so all but the first drop their starting point: A B C
    // and C D A give A B C D A, with the closing point kept.
    const std::size_t skip = points.empty() ? 0 : 1;
    if (ref >= 0)
      for (std::size_t i = skip; i < arc.size(); ++i) points.push_back(arc[i]);
    else
      for (std::size_t i = skip; i < arc.size(); ++i) points.push_back(arc[arc.size() - 1 - i]);
  }
  return points;
}

// The result runs parallel to `arcs`: 0 for an unused arc, 1 for an arc of one geometry, 2 for a
// border between two.
std::vector<int> Topology::ArcUses() const {
  std::vector<int> uses(arcs.size(), 0);
  for (const auto& g : geometries) {
    std::set<int> mine;  // an arc a geometry uses twice is still one use
    for (const auto& polygon : g.polygons)
      for (const auto& ring : polygon)
        for (int ref : ring) mine.insert(ArcIndex(ref));
    for (int a : mine) ++uses[static_cast<std::size_t>(a)];
  }
  return uses;
}

namespace {

// Returns false so that a reader can set the message and fail in one statement.
bool Bad(std::string& error, std::string message) {
  error = std::move(message);
  return false;
}

bool ReadRing(const nlohmann::json& j, std::size_t arcCount, std::vector<int>& ring, std::string& error) {
  if (!j.is_array() || j.empty()) return Bad(error, "a ring is not a list of arc indices");
  for (const auto& r : j) {
    if (!r.is_number_integer()) return Bad(error, "an arc index is not an integer");
    const long long ref = r.get<long long>();
    // A negative reference means the arc run backwards, and `~` gives its index: -1 is arc 0, -3
    // is arc 2. The result is never negative, so the upper bound is the only check needed.
    const long long index = ref < 0 ? ~ref : ref;
    if (index >= static_cast<long long>(arcCount))
      return Bad(error, "arc index " + std::to_string(ref) + " out of range (" + std::to_string(arcCount) + " arcs)");
    // The signed reference is stored, not the index, since `Ring` needs the sign for the
    // direction.
    ring.push_back(static_cast<int>(ref));
  }
  return true;
}

// `ReadRing` has already set `error` when it fails. A polygon without rings is accepted, a ring
// without arcs is not.
bool ReadPolygon(const nlohmann::json& j, std::size_t arcCount, std::vector<std::vector<int>>& polygon,
                 std::string& error) {
  if (!j.is_array()) return Bad(error, "a polygon is not a list of rings");
  for (const auto& r : j) {
    std::vector<int> ring;
    if (!ReadRing(r, arcCount, ring, error)) return false;
    polygon.push_back(std::move(ring));
  }
  return true;
}

}  // namespace

std::optional<Topology> ReadTopology(const std::string& text, const std::string& object, std::string& error) {
  auto fail = [&error](std::string message) -> std::optional<Topology> {
    error = std::move(message);
    return std::nullopt;
  };
  // With exceptions turned off, a syntax error yields a discarded value, which the next line
  // tests.
  const auto j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return fail("not JSON");
  if (j.value("type", "") != "Topology") return fail("not a TopoJSON topology");

  double scale[2] = {1, 1}, translate[2] = {0, 0};
  const bool quantized = j.contains("transform");
  if (quantized) {
    const auto& t = j["transform"];
    // A missing member comes back as null and so fails the array test below.
    const auto s = t.value("scale", nlohmann::json()), tr = t.value("translate", nlohmann::json());
    if (!s.is_array() || s.size() != 2 || !tr.is_array() || tr.size() != 2 || !s[0].is_number() ||
        !s[1].is_number() || !tr[0].is_number() || !tr[1].is_number())
      return fail("malformed transform");
    scale[0] = s[0].get<double>(), scale[1] = s[1].get<double>();
    translate[0] = tr[0].get<double>(), translate[1] = tr[1].get<double>();
  }

  Topology topo;
  const auto arcs = j.value("arcs", nlohmann::json::array());
  if (!arcs.is_array()) return fail("arcs is not a list");
  for (const auto& arc : arcs) {
    if (!arc.is_array()) return fail("an arc is not a list of points");
    std::vector<LonLat> points;
    points.reserve(arc.size());
    // Declared inside the loop because the deltas start afresh with each arc. With scale 0.5 and
    // translate 10, x deltas 4 and -2 sum to 4 and 2, giving 12 and 11.
    double x = 0, y = 0;  // running sums of the deltas when quantized
    for (const auto& p : arc) {
      if (!p.is_array() || p.size() < 2 || !p[0].is_number() || !p[1].is_number())
        return fail("an arc point is not [x, y]");
      if (quantized) {
        x += p[0].get<double>(), y += p[1].get<double>();
        points.push_back({x * scale[0] + translate[0], y * scale[1] + translate[1]});
      } else {
        points.push_back({p[0].get<double>(), p[1].get<double>()});
      }
    }
    topo.arcs.push_back(std::move(points));
  }

  const auto objects = j.value("objects", nlohmann::json::object());
  // The key must be known to exist before the lookup below, as `[]` on a const JSON object does
  // not insert a missing one.
  if (!objects.is_object() || !objects.contains(object))
    return fail("no object \"" + object + "\"");
  const auto& collection = objects[object];
  std::vector<nlohmann::json> geometries;
  if (collection.value("type", "") == "GeometryCollection") {
    const auto list = collection.value("geometries", nlohmann::json::array());
    if (!list.is_array()) return fail("geometries is not a list");
    geometries.assign(list.begin(), list.end());
  } else {
    // A lone geometry becomes a list of one, so the loop below serves both cases.
    geometries.push_back(collection);
  }

  for (const auto& g : geometries) {
    if (!g.is_object()) return fail("a geometry is not an object");
    const std::string type = g.value("type", "");
    // Points, lines and other types are passed over without an error, so the result may hold no
    // geometries.
    if (type != "Polygon" && type != "MultiPolygon") continue;
    TopoGeometry out;
    // Ids may be strings or numbers; a number is kept as its JSON text, 276 as "276".
    if (g.contains("id")) out.id = g["id"].is_string() ? g["id"].get<std::string>() : g["id"].dump();
    if (g.contains("properties") && g["properties"].is_object()) {
      const auto& name = g["properties"].value("name", nlohmann::json());
      if (name.is_string()) out.name = name.get<std::string>();
    }
    // Unlike the topology's own arcs, which default to an empty list, a geometry without arcs is
    // an error.
    const auto arcList = g.value("arcs", nlohmann::json());
    if (!arcList.is_array()) return fail("geometry " + out.name + ": arcs is not a list");
    if (type == "Polygon") {
      std::vector<std::vector<int>> polygon;
      if (!ReadPolygon(arcList, topo.arcs.size(), polygon, error)) return std::nullopt;
      out.polygons.push_back(std::move(polygon));
    } else {
      for (const auto& p : arcList) {
        std::vector<std::vector<int>> polygon;
        if (!ReadPolygon(p, topo.arcs.size(), polygon, error)) return std::nullopt;
        out.polygons.push_back(std::move(polygon));
      }
    }
    topo.geometries.push_back(std::move(out));
  }
  return topo;
}

}  // namespace content
