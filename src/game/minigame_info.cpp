#include "game/minigame_info.h"

#include <cstdlib>

#include "app/utility.h"
#include "engine/core/local_time.h"
#include "game/block_list_store.h"

namespace spl {

const char* QueryStepName(QueryStep step) {
  switch (step) {
    case QueryStep::Category: return "category";
    case QueryStep::Preference: return "preference";
    case QueryStep::Base: return "base";
    case QueryStep::Shortened: return "shortened";
    case QueryStep::Cleared: return "cleared";
    case QueryStep::None: break;
  }
  return "none";
}

SqlCondition BaseCondition(const std::string& now, const std::string& blockList) {
  // The block list comes from the preference store: only whole numbers are
  // taken from it, so it cannot add anything to the query.
  std::string ids;
  std::size_t pos = 0;
  while (pos <= blockList.size()) {
    std::size_t comma = blockList.find(',', pos);
    if (comma == std::string::npos) comma = blockList.size();
    const std::string entry = blockList.substr(pos, comma - pos);
    char* endp = nullptr;
    const long long id = std::strtoll(entry.c_str(), &endp, 10);
    if (!entry.empty() && endp && *endp == '\0') ids = Utility::AddCommaSeperated(ids, id);
    pos = comma + 1;
  }
  return {"(start IS NULL OR start = '' OR DATE(?) >= start) AND (end IS NULL OR end = '' OR DATE(?) <= end)"
          " AND id NOT IN (" + ids + ")",
          {now, now}};
}

SqlCondition PreferenceCondition(bool preferCurrent) {
  if (preferCurrent) return {"((start IS NOT NULL AND start != '') OR (end IS NOT NULL AND end != ''))", {}};
  return {"(start IS NULL OR start = '') AND (end IS NULL OR end = '')", {}};
}

SqlCondition CategoryCondition(const std::vector<std::string>& categoryBlockList) {
  SqlCondition c{"category NOT IN (", {}};
  for (std::size_t i = 0; i < categoryBlockList.size(); ++i) {
    c.sql += i ? ",?" : "?";
    c.params.emplace_back(categoryBlockList[i]);
  }
  c.sql += ")";
  return c;
}

std::string MiniGameInfo::DescriptionLocalizationKey(const Expansion& selected) const {
  if (sceneName == "SeeIt" && selected.seeItVariant == SeeIt::Variant::Emoji) return "SeeIt.DescriptionEmoji";
  return descriptionLocalizationKey;
}

ContentChoice MiniGameInfo::ReadContentInternal(bool preferCurrent, const std::string& now,
                                                const std::vector<std::string>& categoryBlockList) {
  ContentChoice choice;
  const SqlCondition base = BaseCondition(now, BlockList);
  const SqlCondition preferred = base.And(PreferenceCondition(preferCurrent));
  auto attempt = [&](const SqlCondition& c, QueryStep step) {
    choice.content = DoReadContent(c, &choice.error);
    if (choice.content) choice.step = step;
    return choice.content != nullptr || !choice.error.empty();
  };
  if (!categoryBlockList.empty() && attempt(preferred.And(CategoryCondition(categoryBlockList)), QueryStep::Category))
    return choice;
  if (attempt(preferred, QueryStep::Preference)) return choice;
  // No question meets the date preference: the categories still count, so
  // that a database without dated questions does not repeat categories.
  if (!categoryBlockList.empty() && attempt(base.And(CategoryCondition(categoryBlockList)), QueryStep::Category))
    return choice;
  attempt(base, QueryStep::Base);
  return choice;
}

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
  if (choice.content) BlockList = Utility::AddCommaSeperated(BlockList, choice.content->id);
  return choice;
}

namespace {
template <typename Record>
MiniGameContentPtr Read(const std::string& database, const SqlCondition& conditions, std::string* error) {
  auto record = Utility::ReadContent<Record>(database, conditions, error);
  if (!record) return nullptr;
  return std::make_shared<Record>(std::move(*record));
}
}  // namespace

MiniGameContentPtr QuizInfo::DoReadContent(const SqlCondition& c, std::string* e) { return Read<QuizContent>(Database, c, e); }
MiniGameContentPtr SeeItInfo::DoReadContent(const SqlCondition& c, std::string* e) { return Read<QuizContent>(Database, c, e); }
MiniGameContentPtr OrderItInfo::DoReadContent(const SqlCondition& c, std::string* e) { return Read<OrderItContent>(Database, c, e); }
MiniGameContentPtr EstimateItInfo::DoReadContent(const SqlCondition& c, std::string* e) { return Read<EstimateItContent>(Database, c, e); }
MiniGameContentPtr PinItInfo::DoReadContent(const SqlCondition& c, std::string* e) { return Read<PinItContent>(Database, c, e); }

std::unique_ptr<MiniGameInfo> MakeMiniGameInfo(const std::string& record) {
  if (record == "Quiz") return std::make_unique<QuizInfo>();
  if (record == "SeeIt") return std::make_unique<SeeItInfo>();
  if (record == "OrderIt") return std::make_unique<OrderItInfo>();
  if (record == "EstimateIt") return std::make_unique<EstimateItInfo>();
  if (record == "PinIt") return std::make_unique<PinItInfo>();
  return nullptr;
}

}  // namespace spl
