/*
 * Paints filled polygons and thick lines with soft edges into an image. Both functions first work
 * out how much of each pixel is covered and then blend the colour once per pixel. Fills collect
 * coverage row by row from sample lines, while strokes keep a mask for the whole image, built from
 * distances to the segments.
 */
#include "raster.h"

#include <algorithm>
#include <cmath>

namespace content {

namespace {

struct Edge {
  double x0, y0, x1, y1;  // y0 < y1
};

void Blend(Image& image, int x, int y, Rgba colour, double coverage) {
  if (coverage <= 0) return;
  Rgba& p = image.At(x, y);
  p = Mix(p, colour, std::min(1.0, coverage));
}

}  // namespace

void FillRings(Image& image, const std::vector<std::vector<PointF>>& rings, Rgba colour, int subRows) {
  if (image.width <= 0 || image.height <= 0 || subRows < 1) return;
  std::vector<Edge> edges;
  double top = image.height, bottom = 0;
  for (const auto& ring : rings) {
    for (std::size_t i = 0; i < ring.size(); ++i) {
      PointF a = ring[i], b = ring[(i + 1) % ring.size()];
      if (a.y == b.y) continue;  // horizontal edges cross no sample line
      if (a.y > b.y) std::swap(a, b);
      edges.push_back({a.x, a.y, b.x, b.y});
      top = std::min(top, a.y), bottom = std::max(bottom, b.y);
    }
  }
  if (edges.empty()) return;
  // Order by upper end lets `next` move only forwards as the sample lines go down.
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) {
    return a.y0 != b.y0 ? a.y0 < b.y0 : a.x0 < b.x0;
  });

  const int w = image.width;
  const int rowFirst = std::max(0, static_cast<int>(std::floor(top)));
  const int rowLast = std::min(image.height - 1, static_cast<int>(std::ceil(bottom)));
  // A span clamped to the right border ends at index w, so the arrays need room beyond the last
  // pixel.
  std::vector<double> cover(static_cast<std::size_t>(w) + 2), full(static_cast<std::size_t>(w) + 2);
  std::vector<const Edge*> active;
  std::vector<double> xs;
  std::size_t next = 0;
  const double weight = 1.0 / subRows;

  // A span [a, b) on one sample line: exact coverage at its two end pixels,
  // the pixels between through a running sum (`full`).
  auto span = [&](double a, double b) {
    a = std::clamp(a, 0.0, static_cast<double>(w));
    b = std::clamp(b, 0.0, static_cast<double>(w));
    if (b <= a) return;
    // With four sample lines, a span from 2.25 to 5.5 adds 0.1875 to pixel 2 and 0.125 to pixel 5.
    // `full` gets +0.25 at 3 and -0.25 at 5, so the running sum gives pixels 3 and 4 a quarter
    // each.
    const int ia = static_cast<int>(a), ib = static_cast<int>(b);
    if (ia == ib) {
      cover[static_cast<std::size_t>(ia)] += (b - a) * weight;
      return;
    }
    cover[static_cast<std::size_t>(ia)] += (ia + 1 - a) * weight;
    full[static_cast<std::size_t>(ia) + 1] += weight;
    full[static_cast<std::size_t>(ib)] -= weight;
    cover[static_cast<std::size_t>(ib)] += (b - ib) * weight;
  };

  for (int row = rowFirst; row <= rowLast; ++row) {
    std::fill(cover.begin(), cover.end(), 0.0);
    std::fill(full.begin(), full.end(), 0.0);
    bool any = false;
    for (int s = 0; s < subRows; ++s) {
      // Sample lines sit mid-strip: with four of them, row 10 is sampled at 10.125, 10.375, 10.625
      // and 10.875. An edge includes its upper end but not its lower, so a corner where one edge
      // passes on to the next is counted once.
      const double y = row + (s + 0.5) * weight;
      while (next < edges.size() && edges[next].y0 <= y) active.push_back(&edges[next++]);
      active.erase(std::remove_if(active.begin(), active.end(), [y](const Edge* e) { return e->y1 <= y; }),
                   active.end());
      xs.clear();
      for (const Edge* e : active)
        if (e->y0 <= y && y < e->y1) xs.push_back(e->x0 + (y - e->y0) / (e->y1 - e->y0) * (e->x1 - e->x0));
      std::sort(xs.begin(), xs.end());
      // Sorted crossings are paired by the even-odd rule, so a ring inside another cuts a hole
      // whatever its direction.
      for (std::size_t i = 0; i + 1 < xs.size(); i += 2) span(xs[i], xs[i + 1]), any = true;
    }
    if (!any) continue;
    double running = 0;
    for (int x = 0; x < w; ++x) {
      running += full[static_cast<std::size_t>(x)];
      Blend(image, x, row, colour, cover[static_cast<std::size_t>(x)] + running);
    }
  }
}

void StrokeLines(Image& image, const std::vector<std::vector<PointF>>& lines, double width, Rgba colour) {
  const int w = image.width, h = image.height;
  if (w <= 0 || h <= 0 || width <= 0) return;
  const double half = width / 2;
  std::vector<float> mask(static_cast<std::size_t>(w) * h, 0.0f);
  int minY = h, maxY = -1;
  for (const auto& line : lines) {
    for (std::size_t i = 0; i < line.size(); ++i) {
      // A line of one point becomes a segment of zero length and is drawn as a round dot; longer
      // lines stop before their last point.
      const PointF a = line[i], b = i + 1 < line.size() ? line[i + 1] : line[i];
      if (i + 1 == line.size() && line.size() > 1) break;
      const int x0 = std::max(0, static_cast<int>(std::floor(std::min(a.x, b.x) - half - 1)));
      const int x1 = std::min(w - 1, static_cast<int>(std::ceil(std::max(a.x, b.x) + half + 1)));
      const int y0 = std::max(0, static_cast<int>(std::floor(std::min(a.y, b.y) - half - 1)));
      const int y1 = std::min(h - 1, static_cast<int>(std::ceil(std::max(a.y, b.y) + half + 1)));
      if (x0 > x1 || y0 > y1) continue;
      minY = std::min(minY, y0), maxY = std::max(maxY, y1);
      const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
      for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
          const double px = x + 0.5 - a.x, py = y + 0.5 - a.y;
          // `t` is the nearest place on the segment, held to 0..1, which makes the ends round.
          const double t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0, 1.0) : 0.0;
          const double ex = px - t * dx, ey = py - t * dy;
          // For width 4, coverage is 1 up to distance 1.5, a half at 2 and 0 from 2.5.
          const double c = std::clamp(half + 0.5 - std::sqrt(ex * ex + ey * ey), 0.0, 1.0);
          float& m = mask[static_cast<std::size_t>(y) * w + x];
          // Keeping the maximum instead of a sum stops overlapping segments from darkening the
          // soft edges at joints.
          m = std::max(m, static_cast<float>(c));
        }
      }
    }
  }
  // If no segment touched the image, maxY is still -1 and nothing is blended.
  for (int y = std::max(0, minY); y <= maxY; ++y)
    for (int x = 0; x < w; ++x) Blend(image, x, y, colour, mask[static_cast<std::size_t>(y) * w + x]);
}

}  // namespace content
