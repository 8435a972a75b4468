/*
 * Loads the shipped game configuration through GameCatalog::Parse and checks a few of its values,
 * then feeds it spoilt copies and checks that the error names the file, the field path and the
 * problem. The spoilt copies are made by replacing a passage of the shipped text, so these tests
 * depend on its exact spacing and line breaks.
 */
#include "game/game_catalog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace spl;

namespace {
// If the file cannot be opened the result is an empty string, which then fails in the tests that
// use it.
std::string ShippedConfig() {
  std::ifstream in(std::string(SPL_SOURCE_DIR) + "/data/config/game.json");
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
}  // namespace

TEST(GameCatalog, ShippedConfigurationLoads) {
  std::string error;
  auto c = GameCatalog::Parse(ShippedConfig(), "game.json", &error);
  ASSERT_TRUE(c) << error;
  EXPECT_EQ(c->phaseCount * c->miniGameCountPerPhase, 12);
  EXPECT_EQ(c->tutorialGames.size(), 4u);
  EXPECT_EQ(c->tutorialGames[0], c->Find("KnowIt"));  // the same objects as the normal kinds
  // Third phase, four players, second rank: the same 3 points that the ranked table in
  // GameStateTest expects.
  EXPECT_EQ(c->rankedScores[2][2][1], 3);
  // The catalog is moved out of c here, so later checks must go through Current().
  GameCatalog::Install(std::move(*c));
  const auto names = GameCatalog::Current().baseGame.RequiredAssetBundleNames();
  EXPECT_EQ(names, (std::vector<std::string>{"extraquestion", "knowit", "notit", "orderit", "estimateit", "pinit",
                                             "seeit"}));
}

TEST(GameCatalog, BadConfigurationNamesFileAndField) {
  struct Case { std::string from, to, message; };
  const std::vector<Case> cases{
      {"\"phaseCount\": 3", "\"phaseCount\": 4", "game.json: game.phaseCount: must lie between 1 and 3"},
      {"\"phaseCount\": 3", "\"phaseCount\": \"drei\"", "game.json: game.phaseCount: must be a whole number"},
      {"\"startingScore\": 5,", "", "game.json: game.startingScore: is missing"},
      {"\"battleGames\": [\n    \"EstimateIt\"", "\"battleGames\": [\n    \"KnowIt\"",
       "game.json: game.battleGames[0]: \"KnowIt\" is a solo kind"},
      {"\"record\": \"PinIt\"", "\"record\": \"Pin\"",
       "game.json: game.kinds[4].record: must be Quiz, SeeIt, OrderIt, EstimateIt or PinIt"},
      {"\"seeItVariant\": \"Emoji\"", "\"seeItVariant\": \"Smiley\"",
       "game.json: game.expansions[1].seeItVariant: must be \"Regular\" or \"Emoji\""},
      {"[\n      [\n        3,\n        0,", "[\n      [\n        3,", "game.json: game.rankedScores: must be 3 x 3 x 4"},
  };
  const std::string good = ShippedConfig();
  for (const auto& c : cases) {
    std::string text = good;
    // A passage that is no longer in the shipped text would leave the copy unspoilt, so the case
    // stops here and prints the passage to update.
    const auto at = text.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.from;
    text.replace(at, c.from.size(), c.to);
    std::string error;
    EXPECT_FALSE(GameCatalog::Parse(text, "game.json", &error));
    // Only the beginning is compared, so an error may carry further detail after the expected
    // message.
    EXPECT_EQ(error.substr(0, c.message.size()), c.message);
  }
  std::string error;
  EXPECT_FALSE(GameCatalog::Parse("{", "game.json", &error));
  EXPECT_EQ(error, "game.json: game: is not valid JSON");
}
