// raster.h — antialiased filled polygons and lines for the builder's maps.
//
// Both draw into a coverage mask first (how much of each pixel the shape
// covers, 0..1) and blend the colour once by that coverage, so shapes that
// overlap themselves (a ring's many edges, a line's joints) never darken
// twice. Plain arithmetic in a fixed order: the same input gives the same
// pixels. Points are in pixel coordinates, (0, 0) the top-left corner of
// the top-left pixel; anything outside the picture is clipped.
#pragma once
#include <vector>

#include "image.h"

namespace content {

struct PointF {
  double x = 0, y = 0;
};

// Fills the area inside `rings` by the even-odd rule (so holes and islands
// of one shape may be passed together). Rings are closed implicitly.
// Antialiased with `subRows` sample lines per pixel row and exact
// horizontal coverage.
void FillRings(Image& image, const std::vector<std::vector<PointF>>& rings, Rgba colour, int subRows = 5);

// Strokes every polyline of `lines` (open; repeat the first point to close)
// `width` pixels wide with round joints and ends, antialiased.
void StrokeLines(Image& image, const std::vector<std::vector<PointF>>& lines, double width, Rgba colour);

}  // namespace content
