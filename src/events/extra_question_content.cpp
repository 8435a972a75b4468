/*
 * Draws one extra question that the block list does not exclude, relaxing that list in steps when
 * nothing is left. NotIn turns the list into a bound SQL condition, and ReadExtraQuestion runs the
 * query up to three times before it saves the list with the new id.
 */
#include "events/extra_question_content.h"

#include "app/shared/sql_condition.h"
#include "app/shared/utility.h"
#include "engine/core/trace.h"
#include "game/block_list_store.h"
#include "game/minigame_info.h"

namespace spl {

namespace {
// "id NOT IN (?, ?, ...)" for the ids of `blockList` (nothing for none).
SqlCondition NotIn(const std::string& blockList) {
  SqlCondition c;
  const auto ids = ParseBlockList(blockList);
  if (ids.empty()) return c;
  c.sql = "id NOT IN (";
  for (std::int64_t id : ids) {
    // The parameters so far decide the separator: ids 4 and 9 give "id NOT IN (?, ?)" with 4 and 9
    // bound in that order.
    c.sql += c.params.empty() ? "?" : ", ?";
    c.params.emplace_back(id);
  }
  c.sql += ")";
  return c;
}
}  // namespace

ExtraQuestionContent ExtraQuestionContent::FromRow(const ContentRow& row) {
  ExtraQuestionContent c;
  c.id = static_cast<int>(row.Int("id"));
  c.task = row.Text("task");
  c.item1 = row.Text("item1");
  c.item2 = row.Text("item2");
  c.solution = static_cast<int>(row.Int("solution"));
  return c;
}

std::optional<ExtraQuestionContent> ReadExtraQuestion(GameState& game, std::string* error) {
  const std::string& database = game.ExtraQuestionDatabase;
  std::string list = BlockListStore::Get(database);
  std::string why;
  const char* step = "base";
  auto row = Utility::ReadContent<ExtraQuestionContent>(database, NotIn(list), &why);
  // Only an empty result widens the search. If the read failed, `why` is set and both retries are
  // skipped, so an unreadable database does not cost the player's list its entries.
  if (!row && why.empty() && !list.empty()) {
    list = Utility::ShortenBlockList(list, 10);
    step = "shortened";
    row = Utility::ReadContent<ExtraQuestionContent>(database, NotIn(list), &why);
  }
  if (!row && why.empty() && !list.empty()) {
    list.clear();
    step = "cleared";
    row = Utility::ReadContent<ExtraQuestionContent>(database, {}, &why);
  }
  if (!row) {
    if (error) *error = database + (why.empty() ? std::string(": no question") : ": " + why);
    return std::nullopt;
  }
  engine::Trace::Emit("question", {{"n", 0},
                                   {"kind", "ExtraQuestion"},
                                   {"db", database},
                                   {"id", row->id},
                                   {"category", ""},
                                   {"dated", false},
                                   {"step", step}});
  // Saves `list` as the steps above left it, so after "cleared" it holds just the new id.
  game.SaveBlockList(database, Utility::AddCommaSeperated(list, row->id));
  return row;
}

}  // namespace spl
