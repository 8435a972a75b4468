/*
 * Drives GameState through a whole game: building the schedule, drawing its questions, scoring,
 * picking a substitute, moving the extra marker and choosing the next scene. A game needs its
 * question files first, then PrepareGame, SetPlayers and StartGame in that order. After that the
 * tests either jump with SetMiniGameNumber or move on with AdvanceAfterMiniGame, which changes the
 * current mini-game, the marker and the random-event flags together.
 */
#include <map>
#include <set>

#include "engine/core/trace.h"
#include "game_fixture.h"

using namespace spl;

class GameStateTest : public GameFixture {
 protected:
  void StartNormalGame(int players, int rowsPerDb = 40) {
    WriteAllDatabases(rowsPerDb);
    game.PrepareGame(false, GameCatalog::Current().baseGame);
    game.SetPlayers(MakePlayers(players));
    std::string error;
    ASSERT_TRUE(game.StartGame(&error)) << error;
  }
  GameState game;
};

TEST_F(GameStateTest, ScheduleHasThreePhasesOfSoloKindsClosedByTheBattleKindsInOrder) {
  StartNormalGame(3);
  const auto& games = game.MiniGames();
  ASSERT_EQ(games.size(), 12u);
  const std::vector<std::string> battles{"EstimateIt", "PinIt", "SeeIt"};
  // Each phase takes four places in the schedule: three solo games and then a battle game. Phase
  // 2, for example, covers indexes 4 to 7, with its battle game at 7.
  for (int phase = 0; phase < 3; ++phase) {
    std::set<std::string> solo;
    for (int k = 0; k < 3; ++k) {
      ASSERT_TRUE(games[phase * 4 + k]->isSolo);
      solo.insert(games[phase * 4 + k]->name);
    }
    EXPECT_EQ(solo.size(), 3u) << "a solo kind repeats within phase " << phase + 1;
    EXPECT_EQ(games[phase * 4 + 3]->name, battles[phase]);
  }
  struct Case { int n, phase; };
  // Mini-game numbers start at 1, so the cases test both edges of each phase: 1 to 4, 5 to 8 and 9
  // to 12.
  for (auto c : {Case{1, 1}, Case{4, 1}, Case{5, 2}, Case{8, 2}, Case{9, 3}, Case{12, 3}}) {
    game.SetMiniGameNumber(c.n);
    EXPECT_EQ(game.Phase(), c.phase) << c.n;
  }
}

TEST_F(GameStateTest, StartGameSetsScoresBundlesAndRecordsTheFirstQuestion) {
  StartNormalGame(2);
  for (const auto& p : game.Players()) EXPECT_EQ(p->Score, GameCatalog::Current().startingScore);
  EXPECT_EQ(game.MiniGameNumber(), 1);
  MiniGameInfo* first = game.CurrentMiniGameInfo();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->AssetBundleName, first->assetBundleNameRoot);
  EXPECT_EQ(first->Database, first->databaseRoot + ".db");
  // All twelve questions are drawn at the start, but only the first is in its stored block list.
  EXPECT_EQ(Stored(first->Database), std::to_string(game.CurrentMiniGameContent()->id));
  EXPECT_EQ(game.ExtraQuestionDatabase, "ExtraQuestion.db");
  // Every scheduled mini-game has a question, and a kind never repeats one.
  std::map<std::string, std::set<int>> perDb;
  // Ids are unique only within one database, so they are collected per database; insert reports
  // false in second when an id was there already.
  for (std::size_t i = 0; i < game.MiniGames().size(); ++i) {
    ASSERT_TRUE(game.MiniGameContents()[i]);
    EXPECT_TRUE(perDb[game.MiniGames()[i]->Database].insert(game.MiniGameContents()[i]->id).second);
  }
}

TEST_F(GameStateTest, SoloQuestionsAvoidRepeatingCategories) {
  // Gives every kind a file, including the extra question, which keeps its single row; the solo
  // and battle files are replaced below.
  WriteAllDatabases(1);
  for (const char* solo : {"KnowIt", "NotIt", "OrderIt"}) {
    std::vector<testsupport::QuestionRow> rows;
    // Ten categories with three rows each, the same in all three solo files. The nine solo games
    // therefore can, and must, use nine different categories.
    for (int i = 0; i < 30; ++i) rows.push_back({i + 1, "Kategorie " + std::to_string(i % 10)});
    testsupport::WriteQuestionDb(dir.File(std::string(solo) + ".db"), rows);
  }
  for (const char* battle : {"EstimateIt", "PinIt", "SeeIt"})
    testsupport::WriteQuestionDb(dir.File(std::string(battle) + ".db"), testsupport::Undated(5));
  game.PrepareGame(false, GameCatalog::Current().baseGame);
  game.SetPlayers(MakePlayers(2));
  ASSERT_TRUE(game.StartGame());
  std::set<std::string> categories;
  // One set serves all solo kinds, so a category repeated between KnowIt and NotIt fails just like
  // one repeated within a kind.
  for (std::size_t i = 0; i < game.MiniGames().size(); ++i)
    if (game.MiniGames()[i]->isSolo) {
      EXPECT_TRUE(categories.insert(game.MiniGameContents()[i]->category).second);
    }
  EXPECT_EQ(categories.size(), 9u);
}

TEST_F(GameStateTest, AGameWithoutAnyValidQuestionCannotStart) {
  WriteAllDatabases(10);
  // Replaces the ten usable PinIt rows with one that expired in 2020; the failed start must name
  // this file as its error.
  testsupport::WriteQuestionDb(dir.File("PinIt.db"), {{1, "A", "2020-01-01", "2020-12-31"}});
  game.PrepareGame(false, GameCatalog::Current().baseGame);
  game.SetPlayers(MakePlayers(2));
  std::string error;
  EXPECT_FALSE(game.StartGame(&error));
  EXPECT_EQ(error, "PinIt.db");
}

TEST_F(GameStateTest, ScoringTables) {
  StartNormalGame(2);
  struct Solo { int n; bool correct, substitute; int points; };
  // Numbers 1, 5 and 9 stand for phases 1, 2 and 3. A right answer gains 3, 4 or 5 points and a
  // wrong one costs 0, 1 or 2. A substitute gets 2 for a right answer in phase 3, and loses
  // nothing for a wrong one in phase 2.
  for (auto c : {Solo{1, true, false, 3}, Solo{5, true, false, 4}, Solo{9, true, false, 5}, Solo{1, false, false, 0},
                 Solo{5, false, false, -1}, Solo{9, false, false, -2}, Solo{9, true, true, 2}, Solo{5, false, true, 0}}) {
    game.SetMiniGameNumber(c.n);
    EXPECT_EQ(game.GetMiniGameScore(c.correct, c.substitute), c.points) << c.n;
  }
  struct Ranked { int players, n; std::vector<int> points; };
  // The points depend on the phase and on the number of players, with one entry per rank and 0 for
  // the last rank. In phase 3, second place gets 3 points among four players but 0 among two.
  for (const auto& c : {Ranked{2, 4, {3, 0}}, Ranked{2, 12, {5, 0}}, Ranked{3, 8, {4, 2, 0}},
                        Ranked{4, 12, {5, 3, 1, 0}}, Ranked{4, 4, {3, 2, 1, 0}}}) {
    // Changing the players of the started game lets one game serve every table size.
    game.SetPlayers(MakePlayers(c.players));
    game.SetMiniGameNumber(c.n);
    for (int rank = 1; rank <= c.players; ++rank)
      EXPECT_EQ(game.GetRankedMiniGameScore(rank), c.points[rank - 1]) << c.players << " players, rank " << rank;
  }
  Player p;
  // A score does not drop below zero: 1 minus 2 is stored as 0.
  p.Score = 1;
  game.ApplyScore(p, -2, "minigame");
  EXPECT_EQ(p.Score, 0);
}

TEST_F(GameStateTest, SubstituteIsUniformAmongTheLowestOthers) {
  game.SetPlayers(MakePlayers(4));
  auto ps = game.Players();
  ps[0]->Score = 0;  // answering player: lowest, but never a candidate
  ps[1]->Score = 2;
  ps[2]->Score = 2;
  ps[3]->Score = 6;
  game.SetActivePlayer(ps[0]);
  std::map<int, int> counts;
  // Two candidates should get about 1000 of the 2000 draws each. The spread is about 22, so the
  // limit of 850 leaves ample room, and the fixture's fixed seed makes the run repeatable.
  for (int i = 0; i < 2000; ++i) counts[game.SubstitutePlayer()->Id]++;
  // Two entries mean that neither the answering player nor the one with 6 points was ever picked.
  EXPECT_EQ(counts.size(), 2u);
  EXPECT_GT(counts[1], 850);
  EXPECT_GT(counts[2], 850);
  // Activating makes the substitute the active player and keeps the one who was replaced as the
  // original player.
  PlayerPtr sub = game.ActivateSubstitutePlayer();
  EXPECT_EQ(game.OriginalPlayer(), ps[0]);
  EXPECT_EQ(game.ActivePlayer(), sub);
  EXPECT_TRUE(game.WasSubstitutePlayerActivated);
}

TEST_F(GameStateTest, ExtraMarkerTravelsOneSeatPerSoloGameInSeatingOrder) {
  auto ps = MakePlayers(3);  // A, B, C
  ps[0]->AnchorInfo.Order = 1;
  ps[1]->AnchorInfo.Order = 2;
  ps[2]->AnchorInfo.Order = 0;  // C sits first
  game.SetPlayers(ps);
  game.InitExtraMarkerPlayers();
  game.SetExtraMarkerPlayer(ps[2]);
  EXPECT_EQ(game.ExtraMarkerPlayerIndex(), 0);
  // The seats in order are C, A, B, with ids 2, 0, 1. Starting at C, three steps visit 0 and 1 and
  // wrap round to 2, which leaves 1 as the previous holder.
  std::vector<int> order{game.ExtraMarkerPlayer()->Id};
  for (int i = 0; i < 3; ++i) order.push_back(game.AdvanceExtraMarkerPlayer()->Id);
  EXPECT_EQ(order, (std::vector<int>{2, 0, 1, 2}));
  EXPECT_EQ(game.PreviousExtraMarkerPlayer()->Id, 1);
}

TEST_F(GameStateTest, EndMiniGameRoutesOfANormalGame) {
  StartNormalGame(2);
  game.InitExtraMarkerPlayers();
  game.SetExtraMarkerPlayer(game.Players()[0]);
  std::vector<std::string> routes;
  std::vector<bool> hides;
  int markerMoves = 0;
  // Eleven endings lead from mini-game 1 to 12; ending the last one is not covered here.
  for (int n = 1; n < 12; ++n) {
    // Both values must be read before advancing, because that call replaces the current mini-game
    // and may move the marker.
    const bool solo = game.CurrentMiniGameInfo()->isSolo;
    PlayerPtr before = game.ExtraMarkerPlayer();
    // Set again in every round, so each advance has to clear it.
    game.Players()[1]->HasTriggeredRandomEvent = true;
    MiniGameRoute r = game.AdvanceAfterMiniGame();
    routes.push_back(r.nextScene);
    hides.push_back(r.hideScoreDisplays);
    EXPECT_EQ(game.MiniGameNumber(), n + 1);
    EXPECT_FALSE(game.Players()[1]->HasTriggeredRandomEvent);
    if (game.ExtraMarkerPlayer() != before) ++markerMoves;
    EXPECT_EQ(game.ExtraMarkerPlayer() != before, solo);
  }
  const std::vector<std::string> expected{"Move", "Move", "Move", "PhaseEnd", "Move", "Move", "Move", "PhaseEnd",
                                          "Move", "Move", "Move"};
  EXPECT_EQ(routes, expected);
  EXPECT_EQ(hides, (std::vector<bool>{true, true, true, false, true, true, true, false, true, true, true}));
  // Eleven mini-games end, and the battle games 4 and 8 leave the marker where it is.
  EXPECT_EQ(markerMoves, 9);
}

TEST_F(GameStateTest, EndMiniGameRoutesOfTheTutorial) {
  WriteAllDatabases(10);
  struct Case { bool substituteSeen; std::vector<std::string> routes; };
  // The third route depends on whether a substitute has already been seen: if not, the game goes
  // to the substitute tutorial instead of Round3Move.
  for (const auto& c : {Case{false, {"Round1Move", "Round2Move", "SubstitutePlayerTutorial", "Round4End"}},
                        Case{true, {"Round1Move", "Round2Move", "Round3Move", "Round4End"}}}) {
    game.PrepareGame(true, GameCatalog::Current().baseGame);
    game.SetPlayers(MakePlayers(2));
    ASSERT_TRUE(game.StartGame());
    std::vector<std::string> kinds;
    // Null entries in the schedule are skipped before the name is read.
    for (auto* k : game.MiniGames())
      if (k) kinds.push_back(k->name);
    EXPECT_EQ(kinds, (std::vector<std::string>{"KnowIt", "OrderIt", "NotIt", "PinIt"}));
    game.WasSubstitutePlayerActivated = c.substituteSeen;
    std::vector<std::string> routes;
    for (int i = 0; i < 4; ++i) routes.push_back(game.AdvanceAfterMiniGame().nextScene);
    EXPECT_EQ(routes, c.routes);
    EXPECT_EQ(game.MiniGameNumber(), 4);  // the last tutorial game does not advance
  }
}

TEST_F(GameStateTest, TraceFollowsTheGame) {
  std::vector<nlohmann::json> lines;
  engine::Trace::SetListener([&](const nlohmann::json& j) { lines.push_back(j); });
  StartNormalGame(2);
  // The listener holds a reference to the local lines vector, so it must be removed before that
  // vector goes away.
  engine::Trace::SetListener(nullptr);
  std::map<std::string, int> counts;
  for (auto& l : lines) counts[l["ev"]]++;
  // One question event per scheduled mini-game, one block list entry for the first question, and
  // one score event for each of the two players.
  EXPECT_EQ(counts["question"], 12);
  EXPECT_EQ(counts["game.start"], 1);
  EXPECT_EQ(counts["schedule"], 1);
  EXPECT_EQ(counts["blocklist"], 1);
  EXPECT_EQ(counts["score"], 2);
  // Nothing is dated, so the date preference never decides; solo kinds keep
  // avoiding used categories.
  for (auto& l : lines) {
    if (l["ev"] != "question") continue;
    EXPECT_NE(l["step"], "preference");
    EXPECT_FALSE(l["dated"].get<bool>());
  }
}
