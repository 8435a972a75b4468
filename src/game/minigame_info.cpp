/*
 * Draws a playable question for a mini-game kind from its content database. ReadContent makes up
 * to three attempts, easing the block list between them, and ReadContentInternal does the
 * filtering, ranking and drawing for each. A set error means the database could not be read, while
 * an empty result without one means no row was left; only the latter leads to another attempt.
 * MakeContent lets each kind turn the drawn row into its own type of content.
 */
#include "game/minigame_info.h"

#include <algorithm>
#include <charconv>
#include <unordered_set>

#include "app/shared/content_database.h"
#include "app/shared/utility.h"
#include "engine/core/random.h"
#include "engine/core/local_time.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "game/block_list_store.h"

namespace spl {

const char* QueryStepName(QueryStep step) {
  switch (step) {
    case QueryStep::Category: return "category";
    case QueryStep::Preference: return "preference";
    case QueryStep::Base: return "base";
    case QueryStep::Shortened: return "shortened";
    case QueryStep::Cleared: return "cleared";
    // None, and a value outside the enum, end in the final return.
    case QueryStep::None: break;
  }
  return "none";
}

std::string MiniGameInfo::DescriptionLocalizationKey(const Expansion& selected) const {
  if (sceneName == "SeeIt" && selected.seeItVariant == SeeItVariant::Emoji) return "SeeIt.DescriptionEmoji";
  return descriptionLocalizationKey;
}

// Splits at commas and keeps a piece only if the whole of it is a number that fits: "3,,x7,12"
// gives 3 and 12. Spaces are not trimmed, so " 5" is dropped, and duplicates merge.
std::unordered_set<std::int64_t> ParseBlockList(const std::string& blockList) {
  std::unordered_set<std::int64_t> ids;
  std::size_t pos = 0;
  while (pos < blockList.size()) {
    std::size_t comma = blockList.find(',', pos);
    if (comma == std::string::npos) comma = blockList.size();
    std::int64_t id = 0;
    const char* first = blockList.data() + pos;
    const char* last = blockList.data() + comma;
    auto [end, ec] = std::from_chars(first, last, id);
    if (first != last && ec == std::errc() && end == last) ids.insert(id);  // anything else blocks nothing
    pos = comma + 1;
  }
  return ids;
}

ContentChoice MiniGameInfo::ReadContentInternal(bool preferCurrent, const std::string& now,
                                                const std::vector<std::string>& categoryBlockList) {
  ContentChoice choice;
  const auto path = Utility::DatabasePath(Database, &choice.error);
  if (!path) return choice;
  const auto* index = ContentDatabase::Index(*path, &choice.error);
  if (!index) return choice;

  // Every row whose date window holds today and that is not blocked gets a
  // rank by the wishes it meets; the draw is uniform among the best-ranked.
  // A drawn row that cannot be played is left out and the draw repeats.
  const auto blocked = ParseBlockList(BlockList);
  const bool useCategories = !categoryBlockList.empty();
  std::unordered_set<std::int64_t> unplayable;
  for (;;) {
    // One above the worst rank, so the first row that passes the filters replaces it.
    int bestRank = 4;
    std::vector<std::int64_t> best;
    for (const auto& row : *index) {
      // Dates are compared as text, which follows the calendar for ISO dates. Both ends are
      // inclusive, and an empty end is open.
      if (!row.start.empty() && now < row.start) continue;
      if (!row.end.empty() && now > row.end) continue;
      if (blocked.count(row.id) || unplayable.count(row.id)) continue;
      const bool dated = !row.start.empty() || !row.end.empty();
      const bool metPreference = dated == preferCurrent;
      const bool metCategories =
          useCategories && std::find(categoryBlockList.begin(), categoryBlockList.end(), row.category) ==
                               categoryBlockList.end();
      // Lower is better, and the date preference outweighs the category. When dated rows are
      // preferred and Sport is used up, a dated Sport row ranks 1 and beats an undated History row
      // at 2. Without used categories only 1 and 3 occur.
      const int rank = useCategories
                           ? (metPreference && metCategories ? 0 : metPreference ? 1 : metCategories ? 2 : 3)
                           : (metPreference ? 1 : 3);
      if (rank < bestRank) {
        bestRank = rank;
        best.clear();
      }
      if (rank == bestRank) best.push_back(row.id);
    }
    if (best.empty()) return choice;
    const std::int64_t id = best[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(best.size())))];
    auto row = ContentDatabase::RowById(*path, id, &choice.error);
    if (!row) return choice;
    MiniGameContentPtr content = MakeContent(*row);
    if (const std::string problem = content->Problem(); !problem.empty()) {
      engine::Log::Warning(Database + ": question " + std::to_string(id) + " skipped: " + problem);
      engine::Trace::Emit("question.skip", {{"db", Database}, {"id", id}, {"reason", problem}});
      // Each repeat rules out one more id, so the loop ends with a playable row or with none left.
      // The set lasts for this call only and does not enter the block list.
      unplayable.insert(id);
      continue;
    }
    choice.content = std::move(content);
    // Ranks 0 and 2 met the category wish, 1 only the date preference, and 3 neither.
    choice.step = bestRank == 0 || bestRank == 2 ? QueryStep::Category
                  : bestRank == 1                ? QueryStep::Preference
                                                 : QueryStep::Base;
    return choice;
  }
}

// The list is first shortened, then cleared, and each change is stored at once, so questions freed
// here stay free for later games. An error skips both steps, so an unreadable database does not
// cost the players their history.
ContentChoice MiniGameInfo::ReadContent(bool preferCurrent, const std::vector<std::string>& categoryBlockList) {
  const std::string now = engine::LocalTime::Now().IsoDate();
  ContentChoice choice = ReadContentInternal(preferCurrent, now, categoryBlockList);
  if (!choice.content && choice.error.empty() && !BlockList.empty()) {
    BlockList = Utility::ShortenBlockList(BlockList, 10);
    BlockListStore::Set(Database, BlockList);
    choice = ReadContentInternal(preferCurrent, now, categoryBlockList);
    if (choice.content) choice.step = QueryStep::Shortened;
  }
  if (!choice.content && choice.error.empty() && !BlockList.empty()) {
    BlockList.clear();
    BlockListStore::Set(Database, BlockList);
    choice = ReadContentInternal(preferCurrent, now, categoryBlockList);
    if (choice.content) choice.step = QueryStep::Cleared;
  }
  // Updates the working copy only, keeping later draws of the same schedule from repeating the
  // question; the store learns of it when the mini-game becomes current.
  if (choice.content) BlockList = Utility::AddCommaSeperated(BlockList, choice.content->id);
  return choice;
}

MiniGameContentPtr QuizInfo::MakeContent(const ContentRow& r) const { return std::make_shared<QuizContent>(QuizContent::FromRow(r)); }
// Uses the same content type as QuizInfo.
MiniGameContentPtr SeeItInfo::MakeContent(const ContentRow& r) const { return std::make_shared<QuizContent>(QuizContent::FromRow(r)); }
MiniGameContentPtr OrderItInfo::MakeContent(const ContentRow& r) const { return std::make_shared<OrderItContent>(OrderItContent::FromRow(r)); }
MiniGameContentPtr EstimateItInfo::MakeContent(const ContentRow& r) const { return std::make_shared<EstimateItContent>(EstimateItContent::FromRow(r)); }
MiniGameContentPtr PinItInfo::MakeContent(const ContentRow& r) const { return std::make_shared<PinItContent>(PinItContent::FromRow(r)); }

// Names must match exactly, including case; any other yields null, which the caller has to check.
std::unique_ptr<MiniGameInfo> MakeMiniGameInfo(const std::string& record) {
  if (record == "Quiz") return std::make_unique<QuizInfo>();
  if (record == "SeeIt") return std::make_unique<SeeItInfo>();
  if (record == "OrderIt") return std::make_unique<OrderItInfo>();
  if (record == "EstimateIt") return std::make_unique<EstimateItInfo>();
  if (record == "PinIt") return std::make_unique<PinItInfo>();
  return nullptr;
}

}  // namespace spl
