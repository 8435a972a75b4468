// game_screens.h — a game in progress inside a ScreenApp, as the player
// setup, the seats and the starting player leave it, for tests that open a
// game screen directly.
//
//   ScreenApp app({.offline = true, .firstScene = "Dashboard"});
//   ASSERT_TRUE(app.WaitForScene("Dashboard"));
//   StartTestGame(app, TestPlayers(4));            // 4 players, seats in order
//   app.Manager().SetMiniGameNumber(2);
//   ASSERT_TRUE(OpenScreen(app, "Move"));
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/game_manager.h"
#include "app/shared/utility.h"
#include "game/game_catalog.h"
#include "support/question_db.h"
#include "support/screen_app.h"
#include "ui/player_pieces.h"

namespace testsupport {

// Players as the setup makes them: setup order = colour ids `ids`, named
// Anna, Ben, Cleo, Dana; seats in the same order.
inline std::vector<spl::PlayerPtr> TestPlayers(const std::vector<int>& ids) {
  static const char* const names[] = {"Anna", "Ben", "Cleo", "Dana"};
  std::vector<spl::PlayerPtr> players;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    auto p = std::make_shared<spl::Player>();
    p->Index = static_cast<int>(i);
    p->Id = ids[i];
    p->Name = names[i % 4];
    p->Color = spl::PlayerLooks::Of(ids[i]).color;
    p->AnchorInfo.Order = static_cast<int>(i);
    players.push_back(p);
  }
  return players;
}
inline std::vector<spl::PlayerPtr> TestPlayers(int count) {
  std::vector<int> ids;
  for (int i = 0; i < count; ++i) ids.push_back(i);
  return TestPlayers(ids);
}

// Builds the schedule for `players` on question databases of the test's own
// (in the app's private folder); the first player holds the extra marker.
inline void StartTestGame(ScreenApp& app, std::vector<spl::PlayerPtr> players, bool tutorial = false) {
  const std::filesystem::path databases = app.Folder() / "test-databases";
  std::filesystem::create_directories(databases);
  spl::Utility::SetDatabaseFolder(databases.string());
  for (const auto& kind : spl::GameCatalog::Current().Kinds())
    WriteQuestionDb((databases / (kind->databaseRoot + ".db")).string(), Undated(30));
  spl::GameManager& manager = app.Manager();
  manager.PrepareGame(tutorial, spl::GameCatalog::Current().baseGame);
  manager.SetPlayers(std::move(players));
  ASSERT_TRUE(manager.StartGame()) << manager.StartGameError();
  manager.InitExtraMarkerPlayers();
  manager.SetExtraMarkerPlayer(manager.Players().front());
}

// Sets the scores in player order.
inline void SetScores(ScreenApp& app, const std::vector<int>& scores) {
  const auto& players = app.Manager().Players();
  for (std::size_t i = 0; i < players.size() && i < scores.size(); ++i) players[i]->Score = scores[i];
}

// Switches forwards to `scene` and waits until it has settled.
inline bool OpenScreen(ScreenApp& app, const std::string& scene) {
  app.Manager().SwitchActiveScene(scene, true);
  return app.WaitForScene(scene);
}

}  // namespace testsupport
