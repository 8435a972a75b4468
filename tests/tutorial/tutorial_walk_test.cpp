// The tutorial's own screens walked page by page: every screen entered
// forwards shows its first page, one page back and on again stays on the
// screen, next on the last page (or the page's own continue button) leads
// to the screen that follows, back on the first page to the one before.
// Every page is captured (prefix tut_).
#include <gtest/gtest.h>

#include "app/scene_names.h"
#include "flow/flow_settings.h"
#include "../flow/flow_app.h"
#include "tutorial/tutorial_settings.h"

using namespace flowtest;
namespace sc = spl::scenes;

namespace {

struct Row {
  const char* scene;
  const char* previous;  // nullptr: no way back through all its pages
  const char* next;
  int miniGameNumber;
};

const Row kRows[] = {
    {sc::GameComponents, sc::PlayerSetup, sc::DevicePlacing, 1},
    {sc::DevicePlacing, sc::GameComponents, sc::PlayerAnchorSelection, 1},
    {sc::GameSetup, sc::PlayerAnchorSelection, sc::StartingPlayer, 1},
    {sc::PhaseSplashTutorial, sc::StartingPlayer, sc::Round1Splash, 1},
    {sc::Round1Splash, sc::PhaseSplashTutorial, sc::KnowItSplash, 1},
    {sc::KnowItSplash, sc::Round1Splash, sc::Bidding, 1},
    {sc::Bidding, sc::KnowItSplash, sc::PlayerSelection, 1},
    {sc::Round1Move, nullptr, sc::Discarding, 2},
    {sc::Discarding, sc::Round1Move, sc::ExtraMarker, 2},
    {sc::Round1End, sc::ExtraMarker, sc::Round2Splash, 2},
    {sc::Round2Splash, sc::Round1End, sc::ActionFields, 2},
    {sc::ActionFields, sc::Round2Splash, sc::OrderItSplash, 2},
    {sc::OrderItSplash, sc::ActionFields, sc::PlayerSelection, 2},
    {sc::Round2Move, nullptr, sc::Discarding, 3},
    {sc::Discarding, sc::Round2Move, sc::ExtraMarker, 3},
    {sc::Round2End, sc::ExtraMarker, sc::Round3Splash, 3},
    {sc::Round3Splash, sc::Round2End, sc::JokerPlacing, 3},
    {sc::JokerPlacing, sc::Round3Splash, sc::ActionMarkers, 3},
    {sc::ActionMarkers, sc::JokerPlacing, sc::NotItSplash, 3},
    {sc::NotItSplash, sc::ActionMarkers, sc::PlayerSelection, 3},
    {sc::JokerMarkers, sc::PlayerSelection, sc::Quiz, 3},  // the third tutorial game, a quiz
    {sc::SubstitutePlayerTutorial, nullptr, sc::Round3Move, 4},
    // Its last page has only its own continue button: no way back from there.
    {sc::Round3Move, nullptr, sc::Discarding, 4},
    {sc::Discarding, sc::Round3Move, sc::ExtraMarker, 4},
    {sc::Round3End, sc::ExtraMarker, sc::Round4Splash, 4},
    {sc::Round4Splash, sc::Round3End, sc::MiniGameSplash, 4},
    {sc::GameComponentReset, nullptr, sc::ScoreReset, 4},
    {sc::ScoreReset, sc::GameComponentReset, sc::GameSplash, 4},
};

const char* kNext = "GlobalUi/Next/NextButton";
const char* kBack = "GlobalUi/Back/BackButton";

std::string PagePath(const std::string& scene, const spl::TutorialPageSettings& page) {
  return scene + "/Screen/" + page.name;
}

// Next as a player finds it: the page's own button, else the shared one.
bool Next(ScreenApp& app, const std::string& page) {
  const std::string own = page + "/Card/Column/Continue";
  if (app.IsShown(own)) return app.Tap(own);
  return app.IsShown(kNext) && app.Tap(kNext);
}

}  // namespace

TEST(TutorialWalk, EveryScreenGoesPageByPageToItsNeighbours) {
  ScreenApp app(Blank());
  ASSERT_TRUE(BeginGame(app, true));
  spl::GameManager& game = app.Manager();
  auto players = MakePlayers({0, 1, 2});
  // As the seat selection leaves them: at the bottom left, the top and the right.
  const auto& seats = spl::FlowSettings::Current().playerAnchorSelection.playerAnchorInfos;
  const int chosen[] = {0, 2, 4};
  for (auto& p : players) {
    const int seat = chosen[p->Index];
    ASSERT_LT(seat, static_cast<int>(seats.size()));
    p->AnchorInfo = seats[static_cast<std::size_t>(seat)];
    p->AnchorInfo.Order = seat;
  }
  game.SetPlayers(players);
  game.TutorialPlayers = game.Players();
  ASSERT_TRUE(game.StartGame());
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.scene);
    game.SetMiniGameNumber(row.miniGameNumber);
    const auto& pages = spl::TutorialSettings::Current().Pages(row.scene);
    ASSERT_FALSE(pages.empty());
    game.SwitchActiveScene(row.scene, true);
    ASSERT_TRUE(app.WaitForScene(row.scene));
    bool backDone = false;
    for (std::size_t i = 0; i < pages.size(); ++i) {
      const std::string page = PagePath(row.scene, pages[i]);
      // (A first page may wait for the screen's headline to come in.)
      ASSERT_TRUE(app.Driver().RunUntil([&] { return app.IsShown(page); }, 2)) << page;
      app.Driver().RunSeconds(2);  // the page's pieces settle
      app.Screenshot("tut_" + std::string(row.scene) + "_" + std::to_string(row.miniGameNumber) + "_" + pages[i].name);
      if (i >= 1 && !backDone && app.IsShown(kBack)) {
        backDone = true;
        // One page back and on again (where the page offers back).
        ASSERT_TRUE(app.Tap(kBack));
        app.Driver().RunSeconds(1);
        EXPECT_TRUE(app.IsShown(PagePath(row.scene, pages[0])));
        EXPECT_FALSE(app.IsShown(page));
        ASSERT_TRUE(Next(app, PagePath(row.scene, pages[0])));
        app.Driver().RunSeconds(1);
        ASSERT_TRUE(app.IsShown(page));
      }
      ASSERT_TRUE(Next(app, page)) << page;
      app.Driver().RunSeconds(1);
    }
    EXPECT_TRUE(app.WaitForScene(row.next)) << app.ActiveScene();
    if (row.previous) {
      // Entered backwards the screen shows its last page; back on the first leaves.
      game.SwitchActiveScene(row.scene, false);
      ASSERT_TRUE(app.WaitForScene(row.scene));
      EXPECT_TRUE(app.IsShown(PagePath(row.scene, pages.back())));
      for (std::size_t i = pages.size(); i > 0; --i) {
        ASSERT_TRUE(app.Tap(kBack)) << pages[i - 1].name;
        app.Driver().RunSeconds(1);
      }
      EXPECT_TRUE(app.WaitForScene(row.previous)) << app.ActiveScene();
    }
  }
}
