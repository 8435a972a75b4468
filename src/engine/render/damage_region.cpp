#include "engine/render/damage_region.h"

namespace engine {
namespace {
// Overlapping or sharing an edge: merging such a pair wastes nothing worth
// a second pass over the tree.
bool Touch(const IntRect& a, const IntRect& b) {
  return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}
}  // namespace

void DamageRegion::Add(const IntRect& rect) {
  if (rect.Empty()) return;
  IntRect r = rect;
  for (;;) {
    bool merged = false;
    for (int i = 0; i < count_; ++i) {
      if (!Touch(rects_[static_cast<std::size_t>(i)], r)) continue;
      r = r.Union(rects_[static_cast<std::size_t>(i)]);
      RemoveAt(i);
      merged = true;
      break;
    }
    if (merged) continue;
    if (count_ < MAX_RECTS) break;
    // Full: fold `r` into the rectangle it grows least (and look again, as
    // the grown one may now overlap others).
    int best = 0;
    long long bestCost = -1;
    for (int i = 0; i < count_; ++i) {
      const IntRect& o = rects_[static_cast<std::size_t>(i)];
      const long long cost = r.Union(o).Area() - o.Area() - r.Area();
      if (bestCost < 0 || cost < bestCost) {
        bestCost = cost;
        best = i;
      }
    }
    r = r.Union(rects_[static_cast<std::size_t>(best)]);
    RemoveAt(best);
  }
  rects_[static_cast<std::size_t>(count_++)] = r;
}

void DamageRegion::Add(const DamageRegion& other) {
  for (const IntRect& r : other) Add(r);
}

void DamageRegion::ClipTo(const IntRect& bounds) {
  for (int i = 0; i < count_;) {
    IntRect& r = rects_[static_cast<std::size_t>(i)];
    r = r.Intersect(bounds);
    if (r.Empty())
      RemoveAt(i);
    else
      ++i;
  }
}

long long DamageRegion::Area() const {
  long long a = 0;
  for (const IntRect& r : *this) a += r.Area();
  return a;
}

IntRect DamageRegion::Bounds() const {
  IntRect b;
  for (const IntRect& r : *this) b = b.Union(r);
  return b;
}

}  // namespace engine
