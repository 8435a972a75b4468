/*
 * Turns database rows into typed question records and tells whether a record can be played. Each
 * FromRow first fills the fields common to the mini-games and then its own, without judging them.
 * Problem is the separate second step: it returns the first defect found as text, or an empty
 * string.
 */
#include "game/content.h"

#include <algorithm>
#include <cmath>

namespace spl {

void MiniGameContent::Fill(const ContentRow& row) {
  id = static_cast<int>(row.Int("id"));
  speaker = row.Text("speaker");
  category = row.Text("category");
  teaser = row.Text("teaser");
  hint = row.Text("hint");
  start = row.Text("start");
  end = row.Text("end");
}

namespace {
// The task and four items that the quiz and the ordering game share.
// The first empty one of the task and the four items, as a problem.
template <typename Record>
std::string MissingText(const Record& c) {
  if (c.task.empty()) return "the task is empty";
  const std::string* items[] = {&c.item1, &c.item2, &c.item3, &c.item4};
  for (int i = 0; i < 4; ++i)
    if (items[i]->empty()) return "item" + std::to_string(i + 1) + " is empty";
  return {};
}

template <typename Record>
void FillTaskAndItems(Record& c, const ContentRow& row) {
  c.Fill(row);
  c.task = row.Text("task");
  c.item1 = row.Text("item1");
  c.item2 = row.Text("item2");
  c.item3 = row.Text("item3");
  c.item4 = row.Text("item4");
}
}  // namespace

// The solution is taken over unchecked; a value such as 0 or 5 is caught by Problem.
QuizContent QuizContent::FromRow(const ContentRow& row) {
  QuizContent c;
  FillTaskAndItems(c, row);
  c.solution = static_cast<int>(row.Int("solution"));
  return c;
}

OrderItContent OrderItContent::FromRow(const ContentRow& row) {
  OrderItContent c;
  FillTaskAndItems(c, row);
  c.solution = row.Text("solution");
  return c;
}

EstimateItContent EstimateItContent::FromRow(const ContentRow& row) {
  EstimateItContent c;
  c.Fill(row);
  c.task = row.Text("task");
  c.solution = row.Float("solution");
  c.min = row.Float("min");
  c.max = row.Float("max");
  c.unit = row.Text("unit");
  c.decimals = static_cast<int>(row.Int("decimals"));
  c.background = row.Text("background");
  return c;
}

std::string QuizContent::Problem() const {
  if (std::string missing = MissingText(*this); !missing.empty()) return missing;
  if (solution < 1 || solution > 4) return "solution " + std::to_string(solution) + " is not one of 1, 2, 3, 4";
  return {};
}

std::string OrderItContent::Problem() const {
  if (std::string missing = MissingText(*this); !missing.empty()) return missing;
  // Sorting a copy tests for a permutation in one comparison: "3142" becomes "1234" and passes,
  // while "1123" and "123" do not match. The original stays intact for the message.
  std::string sorted = solution;
  std::sort(sorted.begin(), sorted.end());
  if (sorted != "1234") return "solution \"" + solution + "\" is not the digits 1, 2, 3, 4 once each";
  return {};
}

std::string EstimateItContent::Problem() const {
  if (task.empty()) return "the task is empty";
  // This has to precede the comparison of the bounds: any comparison with NaN is false, so a NaN
  // bound would slip through max < min. Infinite values are refused here too.
  if (!std::isfinite(min) || !std::isfinite(max) || !std::isfinite(solution)) return "min, max or solution is not a number";
  if (max < min) return "max lies below min";
  if (decimals < 0) return "decimals is negative";
  return {};
}

PinItContent PinItContent::FromRow(const ContentRow& row) {
  PinItContent c;
  c.Fill(row);
  c.task = row.Text("task");
  c.latitude = row.Float("latitude");
  c.longitude = row.Float("longitude");
  c.map = row.Text("map");
  return c;
}

std::string PinItContent::Problem() const {
  if (task.empty()) return "the task is empty";
  if (map.empty()) return "the map is empty";
  // Both coordinates must be finite; NaN and infinity are reported before a place is used.
  if (!std::isfinite(latitude) || !std::isfinite(longitude)) return "latitude or longitude is not a number";
  return {};
}

}  // namespace spl
