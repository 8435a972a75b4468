// minigame_fixture.h — a mini-game screen opened directly, on a game as
// StartGame builds it from the shipped content, with stand-ins for the
// screens a mini-game leads to.
//
//   MiniGameTest: Start(3, "KnowIt");              // 3 players, a KnowIt of phase 1
//   Use(QuizWith(3));                               // the question on the board
//   ASSERT_TRUE(Open("Quiz"));
//   Tap(kAnswer(2));
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/game_manager.h"
#include "engine/core/trace.h"
#include "engine/ui/pointer_event.h"
#include "engine/ui/event_system.h"
#include "game/game_catalog.h"
#include "support/game_screens.h"
#include "support/screen_app.h"
#include "support/stub_screens.h"
#include "support/trace_log.h"

namespace minigametest {

using testsupport::ScreenApp;
using testsupport::TraceLog;

class MiniGameTest : public ::testing::Test {
 protected:
  // A game of `players` players on the shipped questions; mini-game `kind`
  // of `phase` is current and the first player answers.
  void Start(int players, const std::string& kind, int phase = 1) {
    app.reset();  // one app at a time
    app = std::make_unique<ScreenApp>(ScreenApp::Options{.offline = true, .firstScene = "Dashboard"});
    ASSERT_TRUE(app->WaitForScene("Dashboard"));
    for (const char* s : {"Move", "MiniGameSplash", "PhaseEnd", "ExtraMarker", "Advertisement"})
      testsupport::RegisterStubScreen(s);
    spl::GameManager& m = app->Manager();
    m.PrepareGame(false, spl::GameCatalog::Current().baseGame);
    m.SetPlayers(testsupport::TestPlayers(players));
    ASSERT_TRUE(m.StartGame()) << m.StartGameError();
    m.InitExtraMarkerPlayers();
    m.SetExtraMarkerPlayer(m.Players().front());
    const int perPhase = spl::GameCatalog::Current().miniGameCountPerPhase;
    int number = 0;
    for (int k = (phase - 1) * perPhase; k < phase * perPhase; ++k)
      if (m.MiniGames()[static_cast<std::size_t>(k)]->name == kind) number = k + 1;
    ASSERT_GT(number, 0) << kind << " is not in phase " << phase;
    m.SetMiniGameNumber(number);
    m.SetActivePlayer(m.Players().front());
  }
  spl::GameManager& Manager() { return app->Manager(); }
  spl::Player& PlayerAt(int i) { return *Manager().Players()[static_cast<std::size_t>(i)]; }

  // A copy of the current question, to change before it goes on the board.
  template <typename Record>
  std::shared_ptr<Record> Current() {
    auto c = std::dynamic_pointer_cast<Record>(Manager().CurrentMiniGameContent());
    EXPECT_TRUE(c) << "the current question is of another kind";
    return c ? std::make_shared<Record>(*c) : std::make_shared<Record>();
  }
  void Use(spl::MiniGameContentPtr content) { Manager().SetMiniGameContent(std::move(content)); }

  // Opens the screen and waits until its entry has played; the trace
  // starts afresh (the game's start is not the screen's).
  bool Open(const std::string& scene) {
    trace.lines.clear();
    if (!testsupport::OpenScreen(*app, scene)) return false;
    app->Driver().RunSeconds(2);
    return true;
  }
  bool Tap(const std::string& path, double settle = 1.0) {
    const bool ok = app->Driver().Tap(path);
    app->Driver().RunSeconds(settle);
    return ok;
  }
  bool Shown(const std::string& path) const { return app->IsShown(path); }
  void Run(double seconds) { app->Driver().RunSeconds(seconds); }
  void Screenshot(const std::string& name) { app->Screenshot(name); }

  // Two fingers press two nodes in the same frame and let go together.
  void TapTogether(const std::string& a, const std::string& b) {
    engine::EventSystem* events = engine::EventSystem::Current();
    ASSERT_NE(events, nullptr);
    const engine::Vec2 pa = CentreOnScreen(a), pb = CentreOnScreen(b);
    events->PointerDown(0, pa);
    events->PointerDown(1, pb);
    events->PointerUp(0, pa);
    events->PointerUp(1, pb);
    app->Driver().RunFrames(2);
  }
  engine::Vec2 CentreOnScreen(const std::string& path) {
    engine::Node* n = app->Find(path);
    EXPECT_NE(n, nullptr) << path;
    if (!n) return {};
    const engine::Rect r = n->LocalRect();
    return n->LocalToScreen({r.x + r.width / 2, r.y + r.height / 2});
  }

  std::unique_ptr<ScreenApp> app;
  TraceLog trace;
};

}  // namespace minigametest
