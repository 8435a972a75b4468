/*
 * Works out positions, errors, ranks and the solution's sweep from the numbers passed in, with no
 * state kept between calls. Positions are fractions of the range, and scale marks lie at whole
 * multiples of 1 / stepCount. Errors and the close threshold become whole numbers of last-place
 * units through the same helper, so they can be compared and grouped exactly; both need the same
 * `decimals`.
 */
#include "minigames/estimate_rules.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "engine/text/german.h"

namespace spl::estimate {

namespace {
constexpr double EPSILON = 1e-4;

bool IsWhole(double x) { return std::abs(x - std::round(x)) < EPSILON; }

// Negative places count as zero, so the factor is at least 1.
double Pow10(int decimals) { return std::pow(10.0, std::max(decimals, 0)); }

std::int64_t Truncated(double units) {
  // The nudge keeps 2.9999999 from becoming 2: binary noise is not a unit.
  const double t = std::floor(std::abs(units) + 1e-6);
  // The limit as a double rounds up to 2^63, so `>=` catches values the cast could not hold.
  if (t >= static_cast<double>(std::numeric_limits<std::int64_t>::max())) return std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(t);
}
}  // namespace

float GetNormalizedValue(double value, double min, double max) {
  const double range = max - min;
  if (std::abs(range) < 1e-9) return 0;
  return static_cast<float>((value - min) / range);
}

float RoundToNextStep(float normalizedValue, bool ceil, int stepCount) {
  const int s = std::max(stepCount, 1);
  const double w = static_cast<double>(normalizedValue) * s;
  double a = ceil ? std::ceil(w) : std::floor(w);
  // On a mark, float noise could leave the slider stuck: 0.3f * 10 is slightly above 3, and its
  // floor is 3 again. Treated as whole, it steps to 2 or 4.
  if (IsWhole(w)) a = std::round(w) + (ceil ? 1 : -1);
  return static_cast<float>(a / s);
}

bool CrossesScaleMark(float last, float now, int stepCount) {
  const int s = std::max(stepCount, 1);
  const double p = static_cast<double>(last) * s;
  double lower = std::floor(p), upper = std::ceil(p);
  // With 10 steps, from 0.5 the limits are 0.4 and 0.6; from 0.55 they are 0.5 and 0.6. Reaching a
  // limit already counts.
  if (IsWhole(p)) {
    lower = std::round(p) - 1;
    upper = std::round(p) + 1;
  }
  return now <= lower / s || now >= upper / s;
}

double RoundEstimate(double value, int decimals) {
  const double p = Pow10(decimals);
  // Judged on the shortest decimal form, as the number reads: 12.25 is a half.
  const double scaled = value * p;
  const double r = std::round(scaled);
  // 1.005 * 100 comes out just under 100.5, which plain rounding takes down to 100. The tolerance
  // sees the half and gives 1.01.
  if (std::abs(std::abs(scaled - std::trunc(scaled)) - 0.5) < 1e-7)
    return (scaled < 0 ? std::floor(scaled) : std::ceil(scaled)) / p;
  return r / p;
}

std::int64_t EstimationError(double estimate, double solution, int decimals) {
  return Truncated((estimate - solution) * Pow10(decimals));
}

std::int64_t CloseThreshold(double min, double max, int decimals) {
  return Truncated((max - min) * 0.1 * Pow10(decimals));
}

std::vector<std::vector<int>> GroupByError(const std::vector<std::int64_t>& errors, std::vector<int>* ranks) {
  std::vector<int> order(errors.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return errors[static_cast<std::size_t>(a)] < errors[static_cast<std::size_t>(b)];
  });
  std::vector<std::vector<int>> groups;
  if (ranks) ranks->clear();
  int rank = 1;
  for (std::size_t i = 0; i < order.size();) {
    std::vector<int> group;
    const std::int64_t e = errors[static_cast<std::size_t>(order[i])];
    while (i < order.size() && errors[static_cast<std::size_t>(order[i])] == e) group.push_back(order[i++]);
    if (ranks) ranks->push_back(rank);
    // Errors 2, 5, 2 give groups {0, 2} and {1} with ranks 1 and 3. The stable sort keeps player
    // order inside a group.
    rank += static_cast<int>(group.size());
    groups.push_back(std::move(group));
  }
  return groups;
}

Sweep PlanSolutionSweep(float start, float solution, double voiceLength) {
  Sweep sweep;
  sweep.length = std::max(voiceLength, 1.5);
  const float target = std::clamp(solution, 0.0f, 1.0f);
  // The first leg runs to the farther end. From 0.5 to a solution of 0.8 with a 3.5 s voice: down
  // to 0 (0.75), two full legs (2.0), then 0.8 (1.05), 3.8 s in all, played about 1.086 times as
  // fast.
  float at = start < 0.5f ? 1.0f : 0.0f;
  sweep.legs.push_back({at, start < 0.5f ? 1.0 - start + 0.25 : start + 0.25});
  const int extra = static_cast<int>(std::nearbyint(sweep.length - 1.5));  // halves to even
  for (int i = 0; i < extra; ++i) {
    at = 1.0f - at;
    sweep.legs.push_back({at, 1.0});
  }
  sweep.legs.push_back({target, std::abs(static_cast<double>(at - target)) + 0.25});
  double natural = 0;
  for (const SweepLeg& leg : sweep.legs) natural += leg.duration;
  sweep.timeScale = natural / sweep.length;
  return sweep;
}

std::string FormatEstimate(double value, int decimals, const std::string& unit) {
  if (unit.empty()) return engine::GermanCulture::FormatFixed(value, decimals);
  return engine::GermanCulture::FormatGrouped(value, decimals) + " " + unit;
}

}  // namespace spl::estimate
