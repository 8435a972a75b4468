// flow_app.h — the game flow's screens in the whole app: a fresh offline app
// that opens a flow screen with a game prepared as the setup leaves it.
#pragma once
#include <string>
#include <vector>

#include "app/scene_names.h"
#include "engine/ui/text.h"
#include "game/game_catalog.h"
#include "support/screen_app.h"
#include "support/stub_screens.h"

namespace flowtest {

using testsupport::ScreenApp;

inline std::string TextOf(ScreenApp& app, const std::string& path) {
  auto* t = dynamic_cast<engine::Text*>(app.Find(path));
  return t ? t->GetText() : "<missing " + path + ">";
}

// Players of colour ids `ids` (in this order), as the setup stores them.
inline std::vector<spl::PlayerPtr> MakePlayers(const std::vector<int>& ids) {
  static const char* names[] = {"Anna", "Ben", "Cem", "Dora"};
  std::vector<spl::PlayerPtr> players;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    auto p = std::make_shared<spl::Player>();
    p->Index = static_cast<int>(i);
    p->Id = ids[i];
    p->Name = names[i % 4];
    players.push_back(p);
  }
  return players;
}

// An app that waits on a blank screen until the test begins a game.
inline ScreenApp::Options Blank() {
  testsupport::RegisterStubScreen("FlowTestStart");
  return {.offline = true, .firstScene = "FlowTestStart"};
}

// Begins a game of the base set as the game selection does, straight to
// the player setup.
inline bool BeginGame(ScreenApp& app, bool tutorial = false) {
  if (!app.WaitForScene("FlowTestStart")) return false;
  app.Manager().StartGame(tutorial, spl::GameCatalog::Current().baseGame, true, nullptr);
  return app.WaitForScene(spl::scenes::PlayerSetup);
}

}  // namespace flowtest
