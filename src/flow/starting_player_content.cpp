/*
 * Draws one unplayed question and records it as played. The stored block list becomes a NOT IN
 * condition for the query, and up to two further queries with a looser list follow while no row is
 * found. The list as it stood at the successful query, plus the new id, is what gets saved.
 */
#include "flow/starting_player_content.h"

#include <algorithm>

#include "app/shared/utility.h"
#include "engine/core/trace.h"
#include "game/block_list_store.h"
#include "game/minigame_info.h"

namespace spl {

StartingPlayerContent StartingPlayerContent::FromRow(const ContentRow& row) {
  StartingPlayerContent c;
  c.id = static_cast<int>(row.Int("id"));
  c.task = row.Text("task");
  c.info = row.Text("info");
  c.useMaleModeration = row.Int("useMaleModeration") != 0;
  return c;
}

namespace {
// "id NOT IN (?, ?, ...)" for the ids of a block list (entries that are not
// whole numbers block nothing); empty for an empty list.
SqlCondition NotPlayed(const std::string& blockList) {
  // Sorting makes the parameters independent of the order in the stored text: "7,3" gives "id NOT
  // IN (?, ?)" with 3 and 7 bound.
  const auto ids = ParseBlockList(blockList);
  if (ids.empty()) return {};
  std::vector<std::int64_t> sorted(ids.begin(), ids.end());
  std::sort(sorted.begin(), sorted.end());
  SqlCondition c{"id NOT IN (", {}};
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    c.sql += i ? ", ?" : "?";
    c.params.emplace_back(sorted[i]);
  }
  c.sql += ")";
  return c;
}
}  // namespace

std::optional<StartingPlayerContent> ChooseStartingPlayerContent(GameState& game) {
  std::string list = BlockListStore::Get(STARTING_PLAYER_DATABASE);
  const char* step = "base";
  auto content = Utility::ReadContent<StartingPlayerContent>(STARTING_PLAYER_DATABASE, NotPlayed(list));
  // With an empty list nothing was excluded, so repeating the query could not help and both
  // fallbacks are skipped.
  if (!content && !list.empty()) {
    list = Utility::ShortenBlockList(list, 10);
    content = Utility::ReadContent<StartingPlayerContent>(STARTING_PLAYER_DATABASE, NotPlayed(list));
    step = "shortened";
  }
  if (!content && !list.empty()) {
    list.clear();
    content = Utility::ReadContent<StartingPlayerContent>(STARTING_PLAYER_DATABASE, SqlCondition{});
    step = "cleared";
  }
  if (!content) {
    engine::Trace::Emit("error", {{"where", "StartingPlayer"}, {"message", "StartingPlayer.db: no question"}});
    return std::nullopt;
  }
  engine::Trace::Emit("question", {{"n", 0}, {"kind", "StartingPlayer"}, {"db", STARTING_PLAYER_DATABASE},
                                   {"id", content->id}, {"category", ""}, {"dated", false}, {"step", step}});
  // After a fallback this overwrites the stored list with the shortened or emptied one, so the
  // retired ids can be drawn again.
  game.SaveBlockList(STARTING_PLAYER_DATABASE, Utility::AddCommaSeperated(list, content->id));
  return content;
}

}  // namespace spl
