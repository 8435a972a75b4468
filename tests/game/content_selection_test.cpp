/*
 * Checks which question ReadContent draws from a SQLite question file and which QueryStep it
 * reports for the draw. Tests write rows into the fixture's temporary folder, point an info object
 * at that file by name and read from it. The fixture pins the clock to 22 December 2026, so date
 * ranges always give the same result. A drawn id joins info.BlockList and stays blocked for the
 * next read, so tests that want independent draws empty the list first.
 */
#include <set>

#include <sqlite3.h>

#include "game_fixture.h"

using namespace spl;
using testsupport::QuestionRow;

class ContentSelection : public GameFixture {
 protected:
  // Points the shared info at a freshly written file and returns that same member, not a copy.
  // Only the in-memory list is emptied here; the list kept by BlockListStore is not touched.
  MiniGameInfo& Kind(const std::string& db, std::vector<QuestionRow> rows) {
    testsupport::WriteQuestionDb(dir.File(db), rows);
    info.Database = db;
    info.BlockList.clear();
    return info;
  }
  QuizInfo info;
};

TEST_F(ContentSelection, PreferredDatedQuestionFallsBackToUndated) {
  // On the pinned day row 1 is inside its range, row 2 has no range and row 3 ended in April.
  Kind("Q.db", {{1, "A", "2026-12-01", "2026-12-26"}, {2}, {3, "A", "2026-04-01", "2026-04-10"}});
  std::set<int> dated, undated;
  // The draw is random, so the ids of 20 rounds are collected in sets; one stray pick in any round
  // makes a set differ.
  for (int i = 0; i < 20; ++i) {
    info.BlockList.clear();
    auto withPreference = info.ReadContent(true, {});
    ASSERT_TRUE(withPreference.content);
    dated.insert(withPreference.content->id);
    EXPECT_EQ(withPreference.step, QueryStep::Preference);
    // The first read has just blocked its own id; emptying the list lets both reads start from the
    // same state.
    info.BlockList.clear();
    undated.insert(info.ReadContent(false, {}).content->id);
  }
  EXPECT_EQ(dated, std::set<int>{1});    // the Christmas question, never the expired one
  // Without the preference, the dated question stays out although it is valid today.
  EXPECT_EQ(undated, std::set<int>{2});

  // The only dated row ended in January, so the preference finds nothing and the step reads Base
  // instead of Preference.
  Kind("Q2.db", {{1}, {2, "A", "2026-01-01", "2026-01-31"}});
  auto c = info.ReadContent(true, {});
  ASSERT_TRUE(c.content);
  EXPECT_EQ(c.content->id, 1);
  EXPECT_EQ(c.step, QueryStep::Base);
}

TEST_F(ContentSelection, ExpiredOrFutureQuestionsAreNeverReturned) {
  // An empty date leaves that side open. Row 1 ended yesterday, row 2 starts tomorrow, and row 3
  // is valid for today alone, which shows that both the first and the last day count as valid.
  Kind("Q.db", {{1, "A", "", "2026-12-21"}, {2, "A", "2026-12-23", ""}, {3, "A", "2026-12-22", "2026-12-22"}});
  for (bool prefer : {true, false}) {
    info.BlockList.clear();
    auto c = info.ReadContent(prefer, {});
    ASSERT_TRUE(c.content);
    EXPECT_EQ(c.content->id, 3);
  }
}

TEST_F(ContentSelection, CategoryExclusionGivesWayWhenNothingElseIsLeft) {
  // The apostrophes in the third name check that a category containing quotes can be excluded
  // without breaking the query.
  Kind("Q.db", {{1, "Sport"}, {2, "Musik"}, {3, "Rock 'n' Roll"}});
  auto c = info.ReadContent(false, {"Sport", "Rock 'n' Roll"});
  ASSERT_TRUE(c.content);
  EXPECT_EQ(c.content->id, 2);
  EXPECT_EQ(c.step, QueryStep::Category);
  // Now id 2 is blocked and all three categories are excluded. The category rule gives way before
  // the block list does, so 1 or 3 is drawn.
  info.BlockList = "2";
  c = info.ReadContent(false, {"Sport", "Rock 'n' Roll", "Musik"});
  ASSERT_TRUE(c.content);
  EXPECT_NE(c.content->id, 2);
  EXPECT_EQ(c.step, QueryStep::Preference);
}

TEST_F(ContentSelection, ExhaustedBlockListIsShortenedThenCleared) {
  // Ids 40..45 were played before and no longer exist: after shortening
  // the list still blocks all 5 questions, so it is cleared.
  struct Case { int rows; std::string blocked; QueryStep step; int storedIds; };
  // Shortening keeps the end of the list: 30 blocked ids become the last 10, which frees 1 to 20,
  // while 8 blocked ids shrink to none. Both report Shortened; Cleared is reported when the
  // shortened list still leaves no question.
  for (auto tc : {Case{30, "", QueryStep::Shortened, 10}, Case{8, "", QueryStep::Shortened, 0},
                  Case{5, "40,41,42,43,44,45,1,2,3,4,5", QueryStep::Cleared, 0}}) {
    Kind("Q.db", testsupport::Undated(tc.rows));
    // An empty blocked text stands for every row of the file, listed in ascending order.
    std::string all = tc.blocked;
    if (all.empty())
      for (int i = 1; i <= tc.rows; ++i) all = Utility::AddCommaSeperated(all, i);
    info.BlockList = all;
    auto c = info.ReadContent(false, {});
    ASSERT_TRUE(c.content) << tc.rows;
    EXPECT_EQ(c.step, tc.step);
    const std::string stored = Stored("Q.db");
    // The number of ids is the number of commas plus one, so 9 commas mean 10 ids; an empty list
    // has to be counted as 0 separately.
    const int storedIds = stored.empty() ? 0 : static_cast<int>(std::count(stored.begin(), stored.end(), ',')) + 1;
    EXPECT_EQ(storedIds, tc.storedIds);
    if (tc.rows == 30) {
      EXPECT_EQ(stored, "21,22,23,24,25,26,27,28,29,30");
      // Ids 21 to 30 are still blocked after shortening, so the draw must come from the freed
      // ones.
      EXPECT_LE(c.content->id, 20);
    }
    // The drawn id joins the in-memory list, not the stored one.
    EXPECT_EQ(info.BlockList, Utility::AddCommaSeperated(stored, c.content->id));
  }
}

TEST_F(ContentSelection, CategoriesStillCountWhenTheDatePreferenceCannotBeMet) {
  Kind("Q.db", {{1, "Sport"}, {2, "Musik"}});
  // If the exclusion were dropped, a single random draw could still hit id 2 by luck; ten draws
  // make that unlikely to go unnoticed.
  for (int i = 0; i < 10; ++i) {
    info.BlockList.clear();
    auto c = info.ReadContent(true, {"Sport"});
    ASSERT_TRUE(c.content);
    EXPECT_EQ(c.content->id, 2);
    EXPECT_EQ(c.step, QueryStep::Category);
  }
}

TEST_F(ContentSelection, RepeatedDrawsNeverRepeatWhileQuestionsRemain) {
  Kind("Q.db", testsupport::Undated(12));
  std::set<int> ids;
  // The list is deliberately not emptied between reads: each draw blocks its id, so 12 draws must
  // use up all 12 rows.
  for (int i = 0; i < 12; ++i) ids.insert(info.ReadContent(false, {}).content->id);
  EXPECT_EQ(ids.size(), 12u);
}

TEST_F(ContentSelection, HostileBlockListEntriesCannotChangeTheQuery) {
  Kind("Q.db", testsupport::Undated(3));
  // Only the first entry is a plain id. The read must still return a question and leave the error
  // empty.
  info.BlockList = "1,2) OR 1=1 --,x";
  auto c = info.ReadContent(false, {});
  ASSERT_TRUE(c.content);
  EXPECT_NE(c.content->id, 1);  // the valid entry still blocks
  EXPECT_TRUE(c.error.empty());
}

TEST_F(ContentSelection, MissingDatabaseReportsAnErrorAndNoQuestion) {
  info.Database = "Nowhere.db";
  auto c = info.ReadContent(false, {});
  EXPECT_FALSE(c.content);
  EXPECT_FALSE(c.error.empty());
  info.Database = "../etc/passwd";
  c = info.ReadContent(false, {});
  EXPECT_FALSE(c.content);
  EXPECT_FALSE(c.error.empty());
}

TEST_F(ContentSelection, RecordsAreFilledByColumnName) {
  Kind("E.db", {{7, "Natur"}});
  // Two record types read the same file, each picking its own columns. Only id and category are
  // given in the row; the other expected values come from the question writer.
  EstimateItInfo estimate;
  estimate.Database = "E.db";
  // ReadContent returns a pointer to the common base, so the cast gives null if the wrong record
  // type was built, and the assertion below catches that.
  auto c = std::dynamic_pointer_cast<EstimateItContent>(estimate.ReadContent(false, {}).content);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->id, 7);
  EXPECT_EQ(c->category, "Natur");
  EXPECT_EQ(c->speaker, "Anna");
  EXPECT_DOUBLE_EQ(c->max, 100);
  EXPECT_EQ(c->unit, "m");
  PinItInfo pin;
  pin.Database = "E.db";
  auto p = std::dynamic_pointer_cast<PinItContent>(pin.ReadContent(false, {}).content);
  ASSERT_TRUE(p);
  EXPECT_DOUBLE_EQ(p->latitude, 52.5);
  EXPECT_EQ(p->map, "World");
}

TEST_F(ContentSelection, EmojiContentSetDescribesThePictureGameDifferently) {
  MiniGameInfo* seeIt = GameCatalog::Current().Find("SeeIt");
  ASSERT_TRUE(seeIt);
  Expansion emoji;
  emoji.seeItVariant = SeeItVariant::Emoji;
  EXPECT_EQ(seeIt->DescriptionLocalizationKey(emoji), "SeeIt.DescriptionEmoji");
  EXPECT_EQ(seeIt->DescriptionLocalizationKey(Expansion{}), seeIt->descriptionLocalizationKey);
}

TEST_F(ContentSelection, RowsThatCannotBePlayedAreSkippedAndTheDrawRepeats) {
  struct Case {
    const char* kind;  // record
    const char* update;  // turns rows 1 and 2 bad
    bool keepsRow3;
  };
  for (const Case& c : {
           Case{"Quiz", "UPDATE content SET solution = '5' WHERE id = 1; UPDATE content SET item3 = '' WHERE id = 2", true},
           Case{"OrderIt", "UPDATE content SET solution = '1224' WHERE id = 1; UPDATE content SET task = NULL WHERE id = 2",
                true},
           Case{"EstimateIt", "UPDATE content SET max = -1 WHERE id = 1; UPDATE content SET decimals = -2 WHERE id = 2",
                true},
           // Every row broken: no question, and no error (the game says there is none).
           Case{"Quiz", "UPDATE content SET solution = 0", false},
       }) {
    SCOPED_TRACE(std::string(c.kind) + ": " + c.update);
    // (An OrderIt file gets playable orders from the writer.)
    const std::string db = std::string(c.kind) + std::to_string(c.keepsRow3) + ".db";
    // The bool adds 1 or 0 to the file name, so the two Quiz cases use Quiz1.db and Quiz0.db
    // instead of sharing a file.
    testsupport::WriteQuestionDb(dir.File(db), testsupport::Undated(3));
    sqlite3* h = nullptr;
    sqlite3_open(dir.File(db).c_str(), &h);
    // sqlite3_exec runs all statements in the text, separated by semicolons, so one string can
    // spoil two rows.
    ASSERT_EQ(sqlite3_exec(h, c.update, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(h);
    auto kind = MakeMiniGameInfo(c.kind);
    kind->Database = db;
    // Several draws with an emptied list make it likely that a bad row comes up first and has to
    // be skipped.
    for (int i = 0; i < 6; ++i) {
      kind->BlockList.clear();
      auto choice = kind->ReadContent(false, {});
      EXPECT_TRUE(choice.error.empty()) << choice.error;
      if (!c.keepsRow3) {
        EXPECT_FALSE(choice.content);
        continue;
      }
      ASSERT_TRUE(choice.content);
      EXPECT_EQ(choice.content->id, 3);
    }
  }
}
