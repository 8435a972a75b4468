// estimate_rules.h — the arithmetic of "EstimateIt", apart from the screen.
//
// Estimates are numbers in min .. max with `decimals` places; errors count
// in units of the last place. Every function copes with a content row that
// is odd but playable: min = max (everything is at the bottom, nobody is
// close), a solution outside the range (the sweep ends at the nearer end,
// the errors use the true solution), and more decimals than the slider can
// set (the places are capped by the caller, see MiniGameSettings).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace spl::estimate {

// (value - min) / (max - min), or 0 when the range is (about) empty.
float GetNormalizedValue(double value, double min, double max);

// The next scale mark above (`ceil`) or below a normalized position: from
// a mark, the one after it; between marks, the nearer one in that
// direction. Not clamped.
float RoundToNextStep(float normalizedValue, bool ceil, int stepCount);

// Whether moving the slider from `last` to `now` (normalized) passes a
// scale mark: a mark beyond the one the slider sat on, or beyond the
// neighbours of the place between marks where it was.
bool CrossesScaleMark(float last, float now, int stepCount);

// The value rounded to `decimals` places, halves away from zero (12.25 ->
// 12.3 with one place).
double RoundEstimate(double value, int decimals);

// |estimate - solution| in units of the last place, truncated (a hair of
// binary noise does not cost a unit: 12.3 - 12.0 is 3 tenths).
std::int64_t EstimationError(double estimate, double solution, int decimals);

// A tenth of the range in units of the last place, truncated: an error
// below it counts as close.
std::int64_t CloseThreshold(double min, double max, int decimals);

// Groups of player indexes by error, smallest error first, each group in
// player order; `ranks` gets each group's rank (competition ranking: equal
// errors share a rank and the next rank skips, 1, 1, 3).
std::vector<std::vector<int>> GroupByError(const std::vector<std::int64_t>& errors, std::vector<int>* ranks);

// The suspense sweep of the solution: legs to normalized targets with
// their natural durations, and the time scale that makes the whole sweep
// last `Length` seconds (max(voice length, 1.5)).
struct SweepLeg {
  float target;     // normalized position
  double duration;  // seconds, before the time scale
};
struct Sweep {
  std::vector<SweepLeg> legs;
  double length = 0;     // seconds it takes
  double timeScale = 1;  // natural length / length
};
Sweep PlanSolutionSweep(float startNormalized, float solutionNormalized, double voiceLength);

// The shown number: fixed-point without a unit ("1234,5"), grouped with one
// ("1.234,5 km").
std::string FormatEstimate(double value, int decimals, const std::string& unit);

}  // namespace spl::estimate
