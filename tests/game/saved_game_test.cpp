// The saved game: a game at any step comes back whole from its stored value
// (players, schedule, questions, marker, random draws), and a value this
// build cannot read is dropped instead of half-read.
#include <nlohmann/json.hpp>

#include "engine/core/random.h"
#include "engine/storage/preferences.h"
#include "game/saved_game.h"
#include "game_fixture.h"

using namespace spl;

// Prepares games whose players differ in every visible property and passes their snapshots through
// the preferences store, so that a value lost or swapped on the way shows up.
class SavedGameTest : public GameFixture {
 protected:
  void SetUp() override {
    // Must come first: it installs the catalog and sets up the folder that WriteAllDatabases uses.
    GameFixture::SetUp();
    WriteAllDatabases(40);
  }
  // A new game of `players` with seats in reverse setup order and the marker at the first seat.
  void Start(GameState& game, int players) {
    game.PrepareGame(false, GameCatalog::Current().baseGame);
    auto ps = MakePlayers(players);
    for (auto& p : ps) {
      // Among three players, index 0 gets seat 2 and index 2 gets seat 0. List order and seat
      // order therefore differ, and a restore that mixed them up would be noticed.
      p->AnchorInfo.Order = players - 1 - p->Index;
      p->AnchorInfo.anchor = {0.25f * static_cast<float>(p->Index), 0.0f};
      p->AnchorInfo.rotation = 90.0f * static_cast<float>(p->Index);
      p->Color = engine::Color::Hex(0xD55E00 + static_cast<std::uint32_t>(p->Index));
      p->Icon = "icon" + std::to_string(p->Id);
    }
    game.SetPlayers(ps);
    std::string error;
    ASSERT_TRUE(game.StartGame(&error)) << error;
    game.InitExtraMarkerPlayers();
    // The last player in the list has seat 0, so this puts the marker at the first seat.
    game.SetExtraMarkerPlayer(ps.back());
  }
  // Through the stored text, as a restart would see it.
  static SavedGame ThroughTheStore(const SavedGame& saved) {
    // EXPECT is used because a fatal ASSERT cannot be used in a function that returns a value;
    // after a failure the loaded game is still returned.
    EXPECT_TRUE(SavedGameStore::Write(saved));
    LoadedGame loaded = SavedGameStore::Read();
    EXPECT_EQ(loaded.kind, LoadedGame::Found) << loaded.reason;
    return loaded.game;
  }
};

TEST_F(SavedGameTest, AGameAtAnyStepComesBackWhole) {
  struct Case {
    const char* what;
    int players;
    int miniGamesPlayed;  // ended with AdvanceAfterMiniGame
    bool substitute;      // the current mini-game went to the substitute
    bool jokers;
    bool cardEventAvailable;
  };
  const Case cases[] = {
      {"just started", 2, 0, false, false, true},
      {"first phase, substitute on, jokers used", 3, 2, true, true, false},
      {"third phase, four players", 4, 9, false, true, true},
      {"last mini-game", 3, 11, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameState game;
    Start(game, c.players);
    for (int i = 0; i < c.miniGamesPlayed; ++i) {
      // Points go round the table in growing amounts, 3 to the first player, 4 to the second and
      // so on, so the scores drift apart.
      game.ApplyScore(*game.Players()[static_cast<std::size_t>(i) % game.Players().size()], 3 + i, "minigame");
      game.AdvanceAfterMiniGame();
    }
    game.Players()[0]->OldScore = 7;
    // The active player has to be set before the substitute steps in, since that player becomes
    // the original one. Without a substitute the original player stays null, which is checked
    // after the restore.
    game.SetActivePlayer(game.Players()[0]);
    if (c.substitute) game.ActivateSubstitutePlayer();
    if (c.jokers) game.Players()[1]->UsedJokers = {0, 2};
    game.Players().back()->HasTriggeredRandomEvent = c.cardEventAvailable;  // had their event in this interval
    for (int i = 0; i < 5; ++i) engine::Random::Next();  // the stream is somewhere in the middle

    const SavedGame saved = game.Snapshot("Move", false, c.cardEventAvailable);
    const std::string before = saved.ToJson().dump();
    const SavedGame loaded = ThroughTheStore(saved);
    // Drawn from the running stream after the snapshot, so this is the value the restored stream
    // must produce first.
    const std::uint64_t nextDraw = engine::Random::Next();

    engine::Random::Seed(999);  // a restart draws from elsewhere until the state is restored
    GameState restored;
    std::string error;
    ASSERT_TRUE(restored.Restore(loaded, &error)) << error;
    // This comparison has to come before the next draw, because the snapshot includes the random
    // state and a draw would change it.
    EXPECT_EQ(restored.Snapshot("Move", false, c.cardEventAvailable).ToJson().dump(),
              nlohmann::json::parse(before).dump());
    EXPECT_EQ(engine::Random::Next(), nextDraw);
    EXPECT_EQ(loaded.cardEventIsAvailable, c.cardEventAvailable);
    // The questions are the records of the same rows, and the players the same people.
    ASSERT_EQ(restored.MiniGameContents().size(), game.MiniGameContents().size());
    for (std::size_t i = 0; i < game.MiniGameContents().size(); ++i) {
      EXPECT_EQ(restored.MiniGameContents()[i]->id, game.MiniGameContents()[i]->id);
      EXPECT_EQ(restored.MiniGameContents()[i]->category, game.MiniGameContents()[i]->category);
      // Compares pointers: the restored schedule must refer to the same catalog entries, not to
      // copies.
      EXPECT_EQ(restored.MiniGames()[i], game.MiniGames()[i]);
    }
    EXPECT_EQ(restored.CurrentMiniGameContent()->id, game.CurrentMiniGameContent()->id);
    EXPECT_EQ(restored.ActivePlayer()->Id, game.ActivePlayer()->Id);
    EXPECT_EQ(restored.OriginalPlayer() != nullptr, c.substitute);
    EXPECT_EQ(restored.Phase(), game.Phase());
    EXPECT_EQ(restored.Players().back()->HasTriggeredRandomEvent, c.cardEventAvailable);
    // The marker goes on from the same seat to the same next one.
    EXPECT_EQ(restored.AdvanceExtraMarkerPlayer()->Id, game.AdvanceExtraMarkerPlayer()->Id);
  }
}

TEST_F(SavedGameTest, AResultNotYetEndedGoesOnWhereEndingTheMiniGameLeads) {
  GameState game;
  Start(game, 3);
  game.AdvanceAfterMiniGame();
  game.AdvanceAfterMiniGame();
  game.AdvanceAfterMiniGame();  // mini-game 4: the first battle game
  // No next scene is stored because the result is still on screen. After the restore,
  // AdvanceAfterMiniGame has to work it out, and for mini-game 4, which closes the first phase,
  // that is PhaseEnd.
  const SavedGame loaded = ThroughTheStore(game.Snapshot({}, true, true));
  GameState restored;
  std::string error;
  ASSERT_TRUE(restored.Restore(loaded, &error)) << error;
  EXPECT_EQ(restored.AdvanceAfterMiniGame().nextScene, "PhaseEnd");
  EXPECT_EQ(restored.MiniGameNumber(), 5);
}

TEST_F(SavedGameTest, AValueThisBuildCannotReadIsDroppedNotHalfRead) {
  GameState game;
  Start(game, 2);
  const nlohmann::json good = game.Snapshot("Move", false, true).ToJson();
  struct Case {
    const char* what;
    std::string stored;
  };
  // Each copy starts out readable and is then spoilt in one place, so a rejection can only come
  // from that change.
  nlohmann::json older = good, missing = good, badWord = good, wrongType = good;
  older["version"] = SavedGame::VERSION - 1;
  missing.erase("questions");
  badWord["random"][2] = "-5";
  wrongType["players"][0]["score"] = "12";
  const Case cases[] = {
      {"an older format", older.dump()},
      {"a member missing", missing.dump()},
      {"a random word that is no number", badWord.dump()},
      {"a score as text", wrongType.dump()},
      {"cut off mid-write", good.dump().substr(0, good.dump().size() / 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Writes the text straight under the store's key, since SavedGameStore::Write takes only a
    // complete SavedGame.
    ASSERT_TRUE(engine::Preferences::Store().SetString(SavedGameStore::KEY, c.stored));
    const LoadedGame loaded = SavedGameStore::Read();
    EXPECT_EQ(loaded.kind, LoadedGame::Dropped);
    EXPECT_FALSE(loaded.reason.empty());
    // Reading a bad value also removes it, so the second Read finds nothing and answers None
    // instead of reporting the same problem again.
    EXPECT_FALSE(SavedGameStore::Exists());
    EXPECT_EQ(SavedGameStore::Read().kind, LoadedGame::None);
  }
}

TEST_F(SavedGameTest, RestoreRefusesWhatNoLongerFitsTheContent) {
  GameState game;
  Start(game, 2);
  struct Case {
    const char* what;
    // Each change leaves a SavedGame that is still well formed; it is Restore that has to notice
    // the mismatch with the catalog, the databases or the table.
    void (*change)(SavedGame&);
  };
  const Case cases[] = {
      {"a question gone from its database", [](SavedGame& g) { g.questions[3] = 4000; }},
      {"an unknown kind", [](SavedGame& g) { g.miniGames[0] = "Bingo"; }},
      {"an unknown content set", [](SavedGame& g) { g.expansion = "Mars"; }},
      {"a marker held by nobody at the table", [](SavedGame& g) { g.extraMarkerPlayer = 9; }},
      {"a mini-game number past the schedule", [](SavedGame& g) { g.miniGameNumber = 13; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh snapshot for each case keeps the changes from adding up. The game has 40 rows per
    // database, two players and 12 mini-games, so question 4000, player 9 and mini-game 13 do not
    // exist.
    SavedGame saved = game.Snapshot("Move", false, true);
    c.change(saved);
    GameState restored;
    std::string error;
    EXPECT_FALSE(restored.Restore(saved, &error));
    EXPECT_FALSE(error.empty());
  }
}
