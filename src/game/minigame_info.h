// minigame_info.h — the configuration of a mini-game kind and the choice of
// its questions.
//
// One object per kind, loaded from data/config/game.json. The subclasses
// differ only in the record kind that they read. `ReadContent` draws one
// random question that is valid today and not yet played, preferring dated
// or undated questions and, for solo kinds, categories not yet used in this
// game; when the database runs dry its block list is shortened and then
// cleared.
//
// The cascade of one draw (date window and block list always hold): the
// valid rows are ranked by the wishes they meet and the draw is uniform
// among the best-ranked, which is the same as trying in this order:
//   1. preference + unused category   2. preference
//   3. unused category                4. anything valid
// A drawn row whose record cannot be played (content.h `Problem`) is left
// out with a logged reason and a `question.skip` trace line, and the draw
// repeats among the others.
// The columns that decide are read once per database file and kept while
// the file stays the same (app/shared/content_database.h).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include <cstdint>
#include <unordered_set>

#include "app/shared/content_row.h"
#include "game/content.h"
#include "game/expansion.h"

namespace spl {

// Voice introductions of a kind (addresses of clips).
struct Moderation {
  std::vector<std::string> intros;  // one is drawn at random
  std::string categoryIntro;        // before the category announcement
  std::string cardInfo;             // after it
};

// Which try of the query cascade found a question.
enum class QueryStep { None, Category, Preference, Base, Shortened, Cleared };
const char* QueryStepName(QueryStep step);

struct ContentChoice {
  MiniGameContentPtr content;  // null when no question could be found at all
  QueryStep step = QueryStep::None;
  std::string error;           // database error (missing file, missing column), if any
};

class MiniGameInfo {
 public:
  virtual ~MiniGameInfo() = default;

  std::string name;  // the configuration object's own name; part of its clip paths
  bool isSolo = false;
  bool hasRankedScore = false;
  std::string sceneName;
  std::string nameLocalizationKey;
  std::string descriptionLocalizationKey;
  std::string assetBundleNameRoot;
  std::string databaseRoot;
  std::vector<Moderation> moderationsFirstGame;
  std::vector<Moderation> moderations;
  Moderation moderationTutorial;

  std::string AssetBundleName;  // bundle of the selected content set
  std::string Database;         // database file of the selected content set
  std::string BlockList;        // in-memory block list of that database

  // "SeeIt.DescriptionEmoji" for the picture game of an Emoji content set.
  std::string DescriptionLocalizationKey(const Expansion& selected) const;

  // Draws a question (see the file comment). Appends its id to the
  // in-memory block list; shortening or clearing the list is stored at once.
  // `categoryBlockList`: categories already used in this game (solo kinds).
  ContentChoice ReadContent(bool preferCurrent, const std::vector<std::string>& categoryBlockList);

  // The cascade alone, for the date `now` ("yyyy-MM-dd").
  ContentChoice ReadContentInternal(bool preferCurrent, const std::string& now,
                                    const std::vector<std::string>& categoryBlockList);

  // The row mapped to the kind's record type.
  virtual MiniGameContentPtr MakeContent(const ContentRow& row) const = 0;
};

class QuizInfo : public MiniGameInfo {
 public:
  MiniGameContentPtr MakeContent(const ContentRow& row) const override;
};
class SeeItInfo : public MiniGameInfo {
 public:
  MiniGameContentPtr MakeContent(const ContentRow& row) const override;
};
class OrderItInfo : public MiniGameInfo {
 public:
  MiniGameContentPtr MakeContent(const ContentRow& row) const override;
};
class EstimateItInfo : public MiniGameInfo {
 public:
  MiniGameContentPtr MakeContent(const ContentRow& row) const override;
};
class PinItInfo : public MiniGameInfo {
 public:
  MiniGameContentPtr MakeContent(const ContentRow& row) const override;
};

// The record class a kind reads, by the configuration's "record" field
// ("Quiz", "SeeIt", "OrderIt", "EstimateIt", "PinIt"); null when unknown.
std::unique_ptr<MiniGameInfo> MakeMiniGameInfo(const std::string& record);

// The ids of a comma-separated block list; entries that are not whole
// numbers block nothing.
std::unordered_set<std::int64_t> ParseBlockList(const std::string& blockList);

}  // namespace spl
