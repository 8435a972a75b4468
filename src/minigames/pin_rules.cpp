/*
 * Holds the arithmetic of the round: distance keys, shared ranks, zoom limits and the view that
 * frames the solution. The functions keep no state and work only on their arguments. Keys from
 * RankingKey are squared distances, so IsClose compares them with a squared limit.
 */
#include "minigames/pin_rules.h"

#include <algorithm>
#include <numeric>

namespace spl::pinit {

using engine::Vec2;

float RankingKey(const Map& map, Vec2 pin, Vec2 target) {
  const Vec2 d = map.GetDistance(pin, target);
  return d.x * d.x + d.y * d.y;
}

bool IsClose(float rankingKey) { return rankingKey < CLOSE_DISTANCE * CLOSE_DISTANCE; }

// Keys {4, 9, 4, 25} give the groups {0, 2}, {1}, {3} and the ranks 1, 3, 4: one rank per group,
// with a shared rank using up the places behind it.
std::vector<std::vector<int>> GroupByKey(const std::vector<float>& keys, std::vector<int>* ranks) {
  std::vector<int> order(keys.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return keys[a] < keys[b]; });
  std::vector<std::vector<int>> groups;
  if (ranks) ranks->clear();
  int rank = 1;
  for (std::size_t i = 0; i < order.size();) {
    std::vector<int> group;
    std::size_t j = i;
    while (j < order.size() && keys[order[j]] == keys[order[i]]) group.push_back(order[j++]);
    if (ranks) ranks->push_back(rank);
    rank += static_cast<int>(group.size());
    groups.push_back(std::move(group));
    i = j;
  }
  return groups;
}

ZoomLimits GetZoomLimits(Vec2 viewport, Vec2 mapSize, float maxScale) {
  if (mapSize.x <= 0 || mapSize.y <= 0) return {};
  const float w = viewport.x / mapSize.x, h = viewport.y / mapSize.y;
  return {std::min(w, h), std::max({w, h, maxScale})};
}

View SolutionView(const Map& map, Vec2 target, const std::vector<Vec2>& pins, Vec2 safeSize, ZoomLimits zoom) {
  Vec2 lo = target, hi = target;
  for (const Vec2& pin : pins) {
    // Pins are laid out around the target the short way, so the box may reach past the map's edge.
    const Vec2 p = target + map.GetDistance(target, pin);
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  const Vec2 size = hi - lo;
  // A box without width, as when all points coincide, sets no limit and avoids a division by zero.
  const float fitX = size.x > 0 ? safeSize.x / size.x : zoom.maxScale;
  const float fitY = size.y > 0 ? safeSize.y / size.y : zoom.maxScale;
  return {(lo + hi) * 0.5f, std::clamp(std::min(fitX, fitY), zoom.minScale, zoom.maxScale)};
}

}  // namespace spl::pinit
