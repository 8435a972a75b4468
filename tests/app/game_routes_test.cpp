// GameManager's moves of a game: where StartGame, EndMiniGame and
// EndTutorial lead, tested by scene name.
#include <gtest/gtest.h>

#include "app/game_manager.h"
#include "app/scene_names.h"
#include "engine/scene/scene_manager.h"
#include "engine/storage/preferences.h"
#include "../game/game_fixture.h"

using namespace spl;
using engine::SceneManager;

namespace {

// Gives each test a manager with Base and Dashboard already loaded. The scenes are registered with
// empty builders, so a test sees only which one is active, not what it contains. Time is virtual
// and moves on only through Frames, which keeps the number of steps the same on each run.
class GameRoutes : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    engine::Time::SetVirtualStep(1.0 / 60);
    for (const char* s : {scenes::Base, scenes::Dashboard, scenes::Download, scenes::GameSplash, scenes::PlayerSetup,
                          scenes::Move, scenes::PhaseEnd, scenes::GameComponentReset, scenes::Round1Move})
      SceneManager::Register(s, [](engine::Scene&) {});
    manager = std::make_unique<GameManager>(AppConfig{});
    manager->Tasks().Start(SceneNavigation::LoadScene(scenes::Base, false));
    // Base gets its frames to finish loading before the dashboard is requested.
    Frames(5);
    manager->Tasks().Start(SceneNavigation::LoadScene(scenes::Dashboard, false));
    Frames(5);
  }
  void TearDown() override {
    // The manager goes first, while the scene system and the fixture's data it worked with still
    // exist.
    manager.reset();
    SceneManager::Shutdown();
    engine::Time::SetVirtualStep(0);
    GameFixture::TearDown();
  }
  // One round is a whole frame: time, then scenes, then tasks. A scene change is spread over
  // several rounds, so tests run a few before they look at the result.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      engine::Time::Advance();
      SceneManager::Update();
      engine::TaskScheduler::Tick();
    }
  }
  std::string Active() { return SceneManager::Active() ? SceneManager::Active()->Name() : ""; }

  std::unique_ptr<GameManager> manager;
};

}  // namespace

TEST_F(GameRoutes, StartGameGoesToTheDownloadWhenBundlesAreMissing) {
  struct Case { bool bundlesPresent, skipSplash; const char* scene; };
  // Missing bundles lead to the download; with bundles present, skipSplash decides between the
  // splash and the player setup.
  for (auto c : {Case{false, false, "Download"}, Case{true, false, "GameSplash"}, Case{true, true, "PlayerSetup"}}) {
    std::vector<std::string> asked;
    // Replaced in each pass, because it captures that pass's asked and c by reference.
    manager->hasAssetBundles = [&](const std::vector<std::string>& names) {
      asked = names;
      return c.bundlesPresent;
    };
    int music = 0;
    engine::Connection mainLoop(manager->NewGameBegins, [&] { ++music; });
    const Expansion& welt = GameCatalog::Current().expansions.back();
    manager->StartGame(false, welt, c.skipSplash, nullptr);
    Frames(5);
    EXPECT_EQ(Active(), c.scene);
    EXPECT_EQ(asked.front(), "extraquestion" + welt.id);
    // The signal is expected only when the game can really begin: 0, 1 and 1 for the three cases.
    EXPECT_EQ(music, c.bundlesPresent ? 1 : 0);
    EXPECT_EQ(GameCatalog::Current().Find("KnowIt")->Database, "KnowIt" + welt.id + ".db");
  }
}

TEST_F(GameRoutes, EndMiniGameSwitchesOnlyAfterTheHideAnimation) {
  WriteAllDatabases(20);
  manager->PrepareGame(false, GameCatalog::Current().baseGame);
  manager->SetPlayers(MakePlayers(2));
  ASSERT_TRUE(manager->StartGame());
  manager->InitExtraMarkerPlayers();
  manager->SetExtraMarkerPlayer(manager->Players()[0]);
  bool hidden = false, scoresHidden = false;
  // Returns a condition to wait for, not a finished result. Together with the one given to
  // EndMiniGame it makes two gates, which the test opens one after the other.
  manager->hideScoreDisplays = [&]() -> WaitFor { return [&] { return scoresHidden; }; };
  manager->EndMiniGame([&] { return hidden; });
  // Both gates are still shut, so these frames must not change the scene.
  Frames(5);
  EXPECT_EQ(Active(), "Dashboard");
  hidden = true;
  Frames(5);
  EXPECT_EQ(Active(), "Dashboard");  // the score displays are still going
  scoresHidden = true;
  Frames(5);
  EXPECT_EQ(Active(), "Move");
  // The count moves from the first mini game to the second along with the switch.
  EXPECT_EQ(manager->MiniGameNumber(), 2);
}

TEST_F(GameRoutes, EndTutorialBuildsARealGameForTheSamePlayers) {
  WriteAllDatabases(20);
  manager->PrepareGame(true, GameCatalog::Current().baseGame);
  manager->SetPlayers(MakePlayers(3));
  ASSERT_TRUE(manager->StartGame());
  EXPECT_EQ(manager->MiniGames()[4], nullptr);  // the tutorial has four entries
  manager->EndTutorial(nullptr);
  Frames(5);
  EXPECT_EQ(Active(), "GameComponentReset");
  // The two flags part here: the running game is no tutorial, but the one before it was.
  EXPECT_FALSE(manager->IsTutorialEnabled);
  EXPECT_TRUE(manager->WasTutorialEnabled);
  EXPECT_EQ(manager->Players().size(), 3u);
  // Unlike the tutorial's list, the real game's has no empty entries.
  for (auto* k : manager->MiniGames()) EXPECT_NE(k, nullptr);
  EXPECT_EQ(manager->MiniGameNumber(), 1);
}

TEST_F(GameRoutes, QuitReturnsToTheDashboardAndCancelsWhatRan) {
  // Stays false until after Quit, so the switch to GameSplash is still waiting when the game is
  // quit.
  bool hidden = false;
  manager->SwitchActiveScene(scenes::GameSplash, true, [&] { return hidden; });
  Frames(3);
  int quitSteps = 0;
  engine::Connection quitting(manager->Quitting, [&] { ++quitSteps; });
  engine::Connection unloaded(manager->QuitScreensUnloaded, [&] { ++quitSteps; });
  manager->Quit(nullptr);
  // Opens the gate of the abandoned switch. Had it survived, it could now load GameSplash; the
  // checks below show that it does not.
  hidden = true;
  Frames(10);
  EXPECT_EQ(Active(), "Dashboard");
  EXPECT_EQ(SceneManager::FindLoaded("GameSplash"), nullptr);
  // Base and Dashboard, the two scenes that SetUp loaded.
  EXPECT_EQ(SceneManager::Count(), 2);
  EXPECT_EQ(quitSteps, 2);
}

TEST_F(GameRoutes, AGameWithoutQuestionsReturnsToTheMenuWithANotice) {
  WriteAllDatabases(20);
  // Written after the full set, so that OrderIt.db is the one database left without questions.
  testsupport::WriteQuestionDb(dir.File("OrderIt.db"), {});
  // Not among the scenes SetUp registers, so this test adds it before switching there.
  SceneManager::Register(scenes::PlayerAnchorSelection, [](engine::Scene&) {});
  manager->PrepareGame(false, GameCatalog::Current().baseGame);
  manager->SetPlayers(MakePlayers(2));
  // The start runs as a callback of the scene switch, so its way back to the menu is asked for
  // from inside another switch.
  manager->SwitchActiveScene(scenes::PlayerAnchorSelection, true, nullptr, [this] { manager->StartGameOrReturnToMenu(); });
  Frames(5);
  EXPECT_EQ(Active(), "Dashboard");
  auto notice = manager->TakePendingNotice();
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->key, "Error.NoQuestions");
  EXPECT_EQ(notice->arguments, std::vector<std::string>{"OrderIt.db"});
  // Taking the notice also clears it, so it can be shown only once.
  EXPECT_FALSE(manager->TakePendingNotice());
  // The failed start keeps the players that were set up.
  EXPECT_EQ(manager->Players().size(), 2u);
}
