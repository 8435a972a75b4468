// event_fixture.h — the move screen of a running game with the players at
// configured seats, an extra-question database of the test's own, and the trace.
//
//   EventTest: Start(4, 3);                  // 4 players, mini-game 3 is next
//   Hold(0, "ActionEvent");                  // player 0's kind of this interval
//   ASSERT_TRUE(OpenMove());
//   ASSERT_TRUE(TapBuzzer(0));               // ... the overlay is up
#pragma once
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/game_manager.h"
#include "app/shared/utility.h"
#include "engine/core/trace.h"
#include "events/event_settings.h"
#include "flow/flow_settings.h"
#include "support/game_screens.h"
#include "support/screen_app.h"
#include "support/stub_screens.h"
#include "support/trace_log.h"

namespace eventtest {

using testsupport::ScreenApp;
using testsupport::TraceLog;

// The configured seats the players take, one per side of the device:
// bottom left, left, top right, right.
inline const spl::PlayerAnchorInfo& Seat(int player) {
  static const std::size_t seatOf[] = {0, 1, 3, 4};
  return spl::FlowSettings::Current().playerAnchorSelection.playerAnchorInfos[seatOf[player]];
}

// An extra-question table: row k asks "Frage k?" with the answers "Ja" and
// "Nein"; "Ja" (item 1) is right for odd k.
inline void WriteExtraQuestionDb(const std::string& path, int rows) {
  std::filesystem::remove(path);
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db, "CREATE TABLE content (id INTEGER PRIMARY KEY, task TEXT, item1 TEXT, item2 TEXT, solution INTEGER);",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO content VALUES (?, ?, 'Ja', 'Nein', ?)", -1, &st, nullptr);
  for (int id = 1; id <= rows; ++id) {
    const std::string task = "Frage " + std::to_string(id) + "?";
    sqlite3_bind_int(st, 1, id);
    sqlite3_bind_text(st, 2, task.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(st, 3, id % 2 == 1 ? 1 : 2);
    sqlite3_step(st);
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
}

class EventTest : public ::testing::Test {
 protected:
  // A game of `players` players seated as SEATS; mini-game `n` comes next
  // (the move screen runs after the solo game before it).
  void Start(int players, int n, int extraQuestions = 30) {
    app.reset();  // one app at a time
    app = std::make_unique<ScreenApp>(ScreenApp::Options{.offline = true, .firstScene = "Dashboard"});
    ASSERT_TRUE(app->WaitForScene("Dashboard"));
    for (const char* s : {"MiniGameSplash", "PhaseSplash"}) testsupport::RegisterStubScreen(s);
    auto list = testsupport::TestPlayers(players);
    for (std::size_t i = 0; i < list.size(); ++i) list[i]->AnchorInfo = Seat(static_cast<int>(i));
    testsupport::StartTestGame(*app, std::move(list));
    WriteExtraQuestionDb((app->Folder() / "test-databases" / Manager().ExtraQuestionDatabase).string(), extraQuestions);
    Manager().SetMiniGameNumber(n);
  }

  spl::GameManager& Manager() { return app->Manager(); }
  spl::Player& PlayerAt(int i) { return *Manager().Players()[static_cast<std::size_t>(i)]; }
  // The configured kind of `scene`.
  static const spl::RandomEventInfo* Kind(const std::string& scene) {
    for (const auto& k : spl::EventSettings::Current().randomEvents)
      if (k->sceneName == scene) return k.get();
    ADD_FAILURE() << "no kind " << scene;
    return nullptr;
  }
  // Player i has drawn `scene` for this interval already.
  void Hold(int i, const std::string& scene) { PlayerAt(i).RandomEventInfo = Kind(scene); }

  bool OpenMove() {
    trace.lines.clear();
    return testsupport::OpenScreen(*app, "Move");
  }
  static std::string Buzzer(int i) { return "Move/Screen/PlayerBuzzers/Buzzer" + std::to_string(i); }
  bool BuzzerShown(int i) const { return app->IsShown(Buzzer(i)); }
  // Taps player i's buzzer and waits for the overlay of his kind.
  bool TapBuzzer(int i) {
    if (!app->Driver().Tap(Buzzer(i))) return false;
    const spl::Player& p = PlayerAt(i);
    const bool opened = app->Driver().RunUntil([&] { return p.RandomEventInfo && app->ActiveScene() == p.RandomEventInfo->sceneName; }, 10);
    app->Driver().RunSeconds(1.5);  // the overlay's fade and the start of its voice
    return opened;
  }
  bool Tap(const std::string& path, double settle = 1.0) {
    const bool ok = app->Driver().Tap(path);
    app->Driver().RunSeconds(settle);
    return ok;
  }
  // Taps `path` and waits until the move screen is back and shown.
  bool TapBackToMove(const std::string& path) {
    if (!app->Driver().Tap(path)) return false;
    const bool back = app->Driver().RunUntil([&] { return app->ActiveScene() == "Move"; }, 10);
    app->Driver().RunSeconds(0.6);
    return back && app->IsShown("Move/Screen");
  }
  std::string TextOf(const std::string& path) const {
    auto* t = dynamic_cast<engine::Text*>(app->Find(path));
    return t ? t->GetText() : "<no text at " + path + ">";
  }
  void Screenshot(const std::string& name) { app->Screenshot(name); }

  std::unique_ptr<ScreenApp> app;
  TraceLog trace;
};

}  // namespace eventtest
