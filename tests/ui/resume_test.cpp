// A game survives the app closing: played a few steps, the app started again
// on the same folders offers it on the dashboard, and "Spiel fortsetzen"
// opens the screen that was next with the same players and scores.
#include <gtest/gtest.h>

#include <random>

#include "app/shared/custom_player_prefs.h"
#include "engine/storage/preferences.h"
#include "engine/ui/text.h"
#include "game/saved_game.h"
#include "support/game_screens.h"

namespace {

const std::string OFFER = "Dashboard/Screen/SavedGame";
const std::string RESUME = OFFER + "/Card/Column/Buttons/Resume";
const std::string DROP = OFFER + "/Card/Column/Buttons/Drop";
const std::string NOTICE = "Dashboard/Screen/Notice";

// A device that has been used: the same folders each start; removed at the end.
struct Device {
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("spl-resume-" + std::to_string(std::random_device{}()));
  ~Device() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  testsupport::ScreenApp::Options Start(std::function<void()> also = nullptr) const {
    return {.offline = true, .prepare = [also] {
              spl::CustomPlayerPrefs::SetHasAgreedToTerms(true);
              spl::CustomPlayerPrefs::SetHasSeenTutorialSelection(true);
              if (also) also();
            }, .folder = folder};
  }
};

struct Standing {
  std::string name;
  int id, score;
  bool operator==(const Standing&) const = default;
};
std::vector<Standing> Standings(spl::GameManager& m) {
  std::vector<Standing> out;
  for (const auto& p : m.Players()) out.push_back({p->Name, p->Id, p->Score});
  return out;
}

std::string TextAt(testsupport::ScreenApp& app, const std::string& path) {
  auto* text = dynamic_cast<engine::Text*>(app.Find(path));
  return text ? text->GetText() : std::string();
}

}  // namespace

TEST(Resume, AGamePlayedAFewStepsGoesOnAfterARestartWhereItStopped) {
  Device device;
  std::vector<Standing> before;
  int markerHolder = -1;
  {
    testsupport::ScreenApp app(device.Start());
    ASSERT_TRUE(app.WaitForScene("Dashboard"));
    EXPECT_FALSE(app.IsShown(OFFER));  // a fresh device has nothing to go on with
    testsupport::StartTestGame(app, testsupport::TestPlayers(3));
    spl::GameManager& m = app.Manager();
    // Mini-game 1 is played and its result applied; the result screen hands on to the move.
    m.ApplyScore(*m.Players()[1], 4, "minigame");
    m.ApplyScore(*m.Players()[2], -1, "minigame");
    m.SaveGameAfterResult(true, false);
    m.EndMiniGame(spl::WaitFor{});
    ASSERT_TRUE(app.WaitForScene("Move"));
    ASSERT_TRUE(app.TapNamed("Move", "Next"));
    ASSERT_TRUE(app.WaitForScene("ExtraMarker"));
    before = Standings(m);
    markerHolder = m.ExtraMarkerPlayer()->Id;
    ASSERT_EQ(m.MiniGameNumber(), 2);
  }  // the app is gone without a word

  {
    testsupport::ScreenApp app(device.Start());
    ASSERT_TRUE(app.WaitForScene("Dashboard"));
    ASSERT_TRUE(app.IsShown(OFFER));
    const std::string text = TextAt(app, OFFER + "/Card/Column/Text");
    EXPECT_NE(text.find("Mini-Spiel 2 von 12"), std::string::npos) << text;
    EXPECT_NE(text.find("Ben " + std::to_string(before[1].score)), std::string::npos) << text;
    app.Screenshot("resume_dashboard_offer");
    // The question databases of the test game, where start-up does not look.
    spl::Utility::SetDatabaseFolder((device.folder / "test-databases").string());
    ASSERT_TRUE(app.Tap(RESUME));
    ASSERT_TRUE(app.WaitForScene("ExtraMarker"));
    spl::GameManager& m = app.Manager();
    EXPECT_EQ(Standings(m), before);
    EXPECT_EQ(m.MiniGameNumber(), 2);
    EXPECT_EQ(m.ExtraMarkerPlayer()->Id, markerHolder);
    EXPECT_FALSE(m.IsTutorialEnabled);
    app.Screenshot("resume_continued");
    // Quitting from the settings ends the game: nothing is offered next time.
    m.Quit();
    ASSERT_TRUE(app.WaitForScene("Dashboard"));
    EXPECT_FALSE(spl::SavedGameStore::Exists());
    EXPECT_FALSE(app.IsShown(OFFER));
  }
}

TEST(Resume, TheDashboardDropsAGameOnRequestAndAnOlderFormatWithANotice) {
  Device device;
  {
    testsupport::ScreenApp app(device.Start());
    ASSERT_TRUE(app.WaitForScene("Dashboard"));
    testsupport::StartTestGame(app, testsupport::TestPlayers(2));
    ASSERT_TRUE(spl::SavedGameStore::Exists());  // the game is saved from its start
  }
  {
    testsupport::ScreenApp app(device.Start());
    ASSERT_TRUE(app.WaitForScene("Dashboard"));
    ASSERT_TRUE(app.IsShown(OFFER));
    ASSERT_TRUE(app.Tap(DROP));
    EXPECT_FALSE(app.IsShown(OFFER));
    EXPECT_FALSE(spl::SavedGameStore::Exists());
    EXPECT_TRUE(app.IsShown("Dashboard/Screen/Menu"));
  }
  {
    // A value an older build wrote: dropped with a word to the players, never half-read.
    testsupport::ScreenApp app(device.Start([] {
      ASSERT_TRUE(engine::Preferences::Store().SetString(spl::SavedGameStore::KEY, R"({"version":0,"players":[]})").Ok());
    }));
    ASSERT_TRUE(app.WaitForScene("Dashboard"));
    EXPECT_FALSE(app.IsShown(OFFER));
    EXPECT_TRUE(app.IsShown(NOTICE));
    EXPECT_NE(TextAt(app, NOTICE + "/Card/Column/Text").find("nicht mehr geladen"), std::string::npos);
    EXPECT_FALSE(spl::SavedGameStore::Exists());
    app.Screenshot("resume_dashboard_dropped");
  }
}

TEST(Resume, TheTutorialIsNeverSaved) {
  Device device;
  testsupport::ScreenApp app(device.Start());
  ASSERT_TRUE(app.WaitForScene("Dashboard"));
  testsupport::StartTestGame(app, testsupport::TestPlayers(2), true);
  app.Manager().SaveGame("Move");
  app.Manager().SaveGameAfterResult(true, false);
  EXPECT_FALSE(spl::SavedGameStore::Exists());
}
