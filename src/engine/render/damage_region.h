// damage_region.h — the parts of the frame that must be drawn again: a few
// rectangles of physical pixels.
//
// The frame loop collects here where changed nodes were and are now, draws
// only inside these rectangles and sends only them to the window. Adding a
// rectangle that overlaps or touches one already held merges the two into
// their bounding box, so the rectangles held never overlap; beyond
// MAX_RECTS the pair whose merge adds the fewest pixels is merged. Nothing
// here allocates.
#pragma once
#include <array>

#include "engine/render/raster.h"

namespace engine {

class DamageRegion {
 public:
  static constexpr int MAX_RECTS = 8;

  // Adds `rect` (an empty one adds nothing).
  void Add(const IntRect& rect);
  void Add(const DamageRegion& other);
  void Clear() { count_ = 0; }
  // Keeps only what lies inside `bounds`.
  void ClipTo(const IntRect& bounds);

  bool Empty() const { return count_ == 0; }
  int Count() const { return count_; }
  const IntRect& operator[](int i) const { return rects_[static_cast<std::size_t>(i)]; }
  const IntRect* begin() const { return rects_.data(); }
  const IntRect* end() const { return rects_.data() + count_; }
  // Pixels covered (the rectangles do not overlap) and their bounding box.
  long long Area() const;
  IntRect Bounds() const;

 private:
  void RemoveAt(int i) { rects_[static_cast<std::size_t>(i)] = rects_[static_cast<std::size_t>(--count_)]; }
  std::array<IntRect, MAX_RECTS> rects_{};
  int count_ = 0;
};

}  // namespace engine
