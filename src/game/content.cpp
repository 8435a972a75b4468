#include "game/content.h"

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

PinItContent PinItContent::FromRow(const ContentRow& row) {
  PinItContent c;
  c.Fill(row);
  c.task = row.Text("task");
  c.latitude = row.Float("latitude");
  c.longitude = row.Float("longitude");
  c.map = row.Text("map");
  return c;
}

}  // namespace spl
