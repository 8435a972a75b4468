// The TopoJSON reader on a hand-written topology: two triangles sharing
// one arc, quantized with a transform, one ring walking arcs backwards.
#include <gtest/gtest.h>

#include "topojson.h"

namespace {

// Quantized points (scale 0.5, translate 10/20), deltas after the first:
//   arc 0: (0,0) -> (2,2)            the shared diagonal
//   arc 1: (2,2) -> (2,0) -> (0,0)   triangle A's other sides
//   arc 2: (2,2) -> (0,2) -> (0,0)   triangle B's other sides
// A = [0, 1]; B = [~0, ~2], both arcs walked backwards.
constexpr const char* kTwoTriangles = R"({
  "type": "Topology",
  "transform": {"scale": [0.5, 0.5], "translate": [10, 20]},
  "arcs": [[[0, 0], [2, 2]], [[2, 2], [0, -2], [-2, 0]], [[2, 2], [-2, 0], [0, -2]]],
  "objects": {"countries": {"type": "GeometryCollection", "geometries": [
    {"type": "Polygon", "id": 1, "properties": {"name": "A"}, "arcs": [[0, 1]]},
    {"type": "MultiPolygon", "id": "B", "properties": {"name": "Bee"}, "arcs": [[[-1, -3]]]},
    {"type": "Point", "coordinates": [0, 0]}]}}})";

// Turns points into pairs, which EXPECT_EQ can compare and print. The comparison is exact, which
// works here because a scale of 0.5 and whole offsets have exact binary values.
std::vector<std::pair<double, double>> Pairs(const std::vector<content::LonLat>& points) {
  std::vector<std::pair<double, double>> out;
  for (const auto& p : points) out.emplace_back(p.lon, p.lat);
  return out;
}

TEST(TopoJson, DecodesQuantizedArcsAndJoinsRingsForwardAndBackward) {
  std::string error;
  auto topo = content::ReadTopology(kTwoTriangles, "countries", error);
  ASSERT_TRUE(topo) << error;
  ASSERT_EQ(topo->arcs.size(), 3u);
  using P = std::vector<std::pair<double, double>>;
  // The deltas add up to (2,2), (2,0), (0,0); halved and shifted by 10 and 20 they give (11,21),
  // (11,20), (10,20).
  EXPECT_EQ(Pairs(topo->arcs[1]), (P{{11, 21}, {11, 20}, {10, 20}}));

  ASSERT_EQ(topo->geometries.size(), 2u);  // the point is skipped
  const auto& a = topo->geometries[0];
  const auto& b = topo->geometries[1];
  // The JSON has the number 1 here and the string "B" for the other shape; both ids come out as
  // text.
  EXPECT_EQ(a.id, "1");
  EXPECT_EQ(a.name, "A");
  EXPECT_EQ(b.id, "B");
  EXPECT_EQ(b.name, "Bee");
  // A Polygon's arcs are nested one level less than a MultiPolygon's, yet both end up as a list of
  // polygons, so polygons[0][0] is the first ring in either case.
  ASSERT_EQ(a.polygons.size(), 1u);
  ASSERT_EQ(b.polygons.size(), 1u);
  // Arc 0 ends at (11,21), where arc 1 starts; the joint appears once, and the ring closes on its
  // first point.
  EXPECT_EQ(Pairs(topo->Ring(a.polygons[0][0])), (P{{10, 20}, {11, 21}, {11, 20}, {10, 20}}));
  // -1 is ~0 and -3 is ~2. Arc 0 reversed runs (11,21), (10,20), and arc 2 reversed goes on
  // through (10,21) back to (11,21).
  EXPECT_EQ(Pairs(topo->Ring(b.polygons[0][0])), (P{{11, 21}, {10, 20}, {10, 21}, {11, 21}}));
  // A uses arc 0 as 0 and B uses it as -1; both count for the same arc, whatever the direction.
  EXPECT_EQ(topo->ArcUses(), (std::vector<int>{2, 1, 1}));  // the diagonal is a border
}

TEST(TopoJson, BadInputIsNamed) {
  // With one arc only 0 and -1 are valid: -2 means arc 1 backwards, just past the end, and the
  // message quotes the index as written.
  const struct {
    std::string json, object, message;
  } cases[] = {
      {"{not json", "countries", "not JSON"},
      {R"({"type": "FeatureCollection"})", "countries", "not a TopoJSON topology"},
      {R"({"type": "Topology", "arcs": [], "objects": {}})", "countries", "no object \"countries\""},
      {R"({"type": "Topology", "arcs": [[[0, 0], [1, 1]]], "objects": {"countries": {"type": "Polygon",
          "arcs": [[0, 3]]}}})",
       "countries", "arc index 3 out of range (1 arcs)"},
      {R"({"type": "Topology", "arcs": [[[0, 0], [1, 1]]], "objects": {"countries": {"type": "Polygon",
          "arcs": [[-2]]}}})",
       "countries", "arc index -2 out of range (1 arcs)"},
      {R"({"type": "Topology", "arcs": [[[0], [1, 1]]], "objects": {}})", "countries", "an arc point is not [x, y]"},
      {R"({"type": "Topology", "transform": {"scale": [1]}, "arcs": [], "objects": {}})", "countries",
       "malformed transform"},
  };
  for (const auto& c : cases) {
    // A fresh string for each case, so a message left from the previous one cannot match.
    std::string error;
    EXPECT_FALSE(content::ReadTopology(c.json, c.object, error)) << c.json;
    EXPECT_EQ(error, c.message) << c.json;
  }
}

}  // namespace
