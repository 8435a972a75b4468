// The starting player's question: never one played before, and when all
// were, the oldest come back first.
#include "flow/starting_player_content.h"

#include "../game/game_fixture.h"
#include "app/shared/utility.h"

using namespace spl;

namespace {

class StartingQuestion : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    testsupport::WriteQuestionDb(dir.File(STARTING_PLAYER_DATABASE), testsupport::Undated(3));  // ids 1..3
  }
  spl::GameState game;
};

// The ids of a block list.
std::vector<std::string> Ids(const std::string& list) {
  std::vector<std::string> out;
  std::stringstream s(list);
  for (std::string id; std::getline(s, id, ',');) out.push_back(id);
  return out;
}

}  // namespace

TEST_F(StartingQuestion, DrawsAnUnplayedRowAndShortensOrClearsTheListWhenAllWerePlayed) {
  struct Case {
    const char* stored;
    std::vector<int> allowed;  // ids that may be drawn
    const char* keptPrefix;    // what the list keeps before the new id
  };
  const Case cases[] = {
      {"", {1, 2, 3}, ""},                                      // a fresh install
      {"2", {1, 3}, "2,"},                                      // played rows are skipped
      {"1,2,3,4,5,6,7,8,9,10,11,12", {1, 2}, "3,4,5,6,7,8,9,10,11,12,"},  // the last 10 stay blocked
      {"3,1,2", {1, 2, 3}, ""},                                 // 10 or fewer: emptied, anything goes
  };
  for (const Case& c : cases) {
    BlockListStore::Set(STARTING_PLAYER_DATABASE, c.stored);
    auto content = ChooseStartingPlayerContent(game);
    ASSERT_TRUE(content) << c.stored;
    EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), content->id), c.allowed.end()) << c.stored;
    EXPECT_EQ(Stored(STARTING_PLAYER_DATABASE), c.keptPrefix + std::to_string(content->id)) << c.stored;
  }
  // Successive games draw every row once before any comes again.
  BlockListStore::Set(STARTING_PLAYER_DATABASE, "");
  std::set<int> drawn;
  for (int i = 0; i < 3; ++i) drawn.insert(ChooseStartingPlayerContent(game)->id);
  EXPECT_EQ(drawn, (std::set<int>{1, 2, 3}));
  EXPECT_EQ(Ids(Stored(STARTING_PLAYER_DATABASE)).size(), 3u);
}

TEST_F(StartingQuestion, AMissingDatabaseGivesNoneAndStoresNothing) {
  std::filesystem::remove(dir.File(STARTING_PLAYER_DATABASE));
  BlockListStore::Set(STARTING_PLAYER_DATABASE, "2");
  EXPECT_FALSE(ChooseStartingPlayerContent(game));
  EXPECT_EQ(Stored(STARTING_PLAYER_DATABASE), "2");
}
