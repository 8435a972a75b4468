// autoplay_app.h — whole games in a test: the app offline from a fresh
// install, without drawing, played by the autoplay bot through its taps,
// every trace line kept for the trace reader.
//
//   AutoplayApp app;
//   auto report = app.Play({.games = 3, .players = 4, .seed = 11});
//   for (const auto& game : trace::Games(app.lines)) ... trace::CheckAll(game, app.Rules())
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "autoplay/autoplay.h"
#include "engine/core/trace.h"
#include "engine/scene/scene_manager.h"
#include "game/game_catalog.h"
#include "support/screen_app.h"
#include "support/trace_reader.h"

namespace autoplaytest {

namespace trace = testsupport::trace;

class AutoplayApp {
 public:
  explicit AutoplayApp(std::function<void()> prepare = {}) {
    engine::Trace::SetListener([this](const nlohmann::json& l) { lines.push_back(l); });
    app_ = std::make_unique<testsupport::ScreenApp>(
        testsupport::ScreenApp::Options{.offline = true, .prepare = std::move(prepare), .render = false});
    PlayableBattleGames();
  }
  ~AutoplayApp() {
    app_.reset();
    engine::Trace::SetListener(nullptr);
    // For a look at a failure: SPL_AUTOPLAY_TRACE=FILE keeps the lines.
    if (const char* keep = std::getenv("SPL_AUTOPLAY_TRACE"); keep && *keep) {
      std::ofstream out(keep);
      for (const auto& l : lines) out << l.dump() << "\n";
    }
  }

  spl::autoplay::AutoplayReport Play(spl::autoplay::AutoplaySettings settings) {
    spl::autoplay::Autoplay autoplay(settings);
    return autoplay.Run(app_->Driver().GetRuntime(), [](const spl::autoplay::GameReport& g) {
      std::printf("%s\n", spl::autoplay::Describe(g).c_str());
    });
  }

  trace::Rules Rules() const { return trace::Rules::FromCatalog(spl::GameCatalog::Current()); }
  std::vector<trace::Game> Games() const { return trace::Games(lines); }

  std::vector<nlohmann::json> lines;

 private:
  // The configured schedule, less the battle kinds whose screens this
  // build does not have yet (a game of EstimateIt battles only, then).
  static void PlayableBattleGames() {
    auto& battles = spl::GameCatalog::Current().battleGames;
    std::erase_if(battles, [](const spl::MiniGameInfo* k) { return !engine::SceneManager::IsRegistered(k->sceneName); });
    ASSERT_FALSE(battles.empty()) << "no battle kind has its screen";
  }

  std::unique_ptr<testsupport::ScreenApp> app_;
};

}  // namespace autoplaytest
