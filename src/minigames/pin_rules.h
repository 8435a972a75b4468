// pin_rules.h — the rules of "PinIt" apart from the screen: zoom limits,
// ranking by distance and the view that frames the solution.
//
// All points are map coordinates (map.h); distances go the short way round
// a world map.
#pragma once
#include <vector>

#include "engine/core/math.h"
#include "minigames/map.h"

namespace spl::pinit {

// A pin this close to the target, in map units, counts as close (the
// ranking key, a squared distance, below CLOSE_DISTANCE squared).
inline constexpr float CLOSE_DISTANCE = 100;

// The ranking key of a pin: the squared length of GetDistance(pin, target).
float RankingKey(const Map& map, engine::Vec2 pin, engine::Vec2 target);
bool IsClose(float rankingKey);

// Player indexes grouped by equal keys, smallest key first, each group in
// player order; `ranks` gets each group's rank (1, 1, 3: equal keys share a
// rank and the next rank skips).
std::vector<std::vector<int>> GroupByKey(const std::vector<float>& keys, std::vector<int>* ranks);

// The zoom range of a map of `mapSize` in a viewport of `viewport`: the
// smallest scale shows the whole map along its tighter axis; the largest is
// at least `maxScale` and never below the scale that fills the viewport.
struct ZoomLimits {
  float minScale = 1, maxScale = 1;
};
ZoomLimits GetZoomLimits(engine::Vec2 viewport, engine::Vec2 mapSize, float maxScale);

// The solution view: the centre and scale that show the target and every
// pin (each seen the short way from the target) inside `safeSize`, clamped
// to the zoom range; `maxScale` when every pin lies on the target.
struct View {
  engine::Vec2 position;
  float scale = 1;
};
View SolutionView(const Map& map, engine::Vec2 target, const std::vector<engine::Vec2>& pins,
                  engine::Vec2 safeSize, ZoomLimits zoom);

}  // namespace spl::pinit
