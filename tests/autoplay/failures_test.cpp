// What the autoplay calls a failure, on screens made to fail: a screen that
// never lets the players on, and one that reports an error. Each failure
// names the screen and the trace position, the run's report says so, the
// trace gets its `autoplay` line, and the bot leaves through the settings'
// quit to the dashboard.
#include <gtest/gtest.h>

#include "autoplay_app.h"
#include "engine/runtime/scene_canvas.h"
#include "engine/ui/ui.h"

using namespace autoplaytest;

TEST(AutoplayFailures, AStuckScreenOrAnErrorFailsTheGameNamingScreenAndTracePosition) {
  struct Case {
    const char* name;
    std::function<void(engine::Scene&)> screen;  // what replaces the game splash
    const char* reason;
  };
  const Case cases[] = {
      {"stuck", [](engine::Scene& s) { engine::ui::Label(engine::CreateSceneCanvas(s, "GameSplash"), "Name", "…"); },
       "no progress for 120 s (screen GameSplash, trace line "},
      {"error",
       [](engine::Scene& s) {
         engine::ui::Label(engine::CreateSceneCanvas(s, "GameSplash"), "Name", "…");
         engine::Trace::Emit("error", {{"where", "GameSplash"}, {"message", "the splash broke"}});
       },
       "(GameSplash: the splash broke) on screen GameSplash"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AutoplayApp app;
    engine::SceneManager::Register("GameSplash", c.screen);
    const auto report = app.Play({.games = 2, .players = 2, .seed = 9});
    EXPECT_FALSE(report.Ok());
    // The first game fails; after the quit the second starts from the dashboard and fails alike.
    ASSERT_EQ(report.games.size(), 2u) << spl::autoplay::Summary(report);
    for (const auto& game : report.games) {
      EXPECT_FALSE(game.ok);
      EXPECT_NE(game.reason.find(c.reason), std::string::npos) << game.reason;
    }
    // The position is the trace's: the line it names was written before the report.
    const auto& reason = report.games[0].reason;
    const auto at = reason.find("trace line ");
    ASSERT_NE(at, std::string::npos) << reason;
    const std::size_t line = std::stoul(reason.substr(at + 11));
    const auto verdicts = trace::Of(app.lines, "autoplay");
    ASSERT_EQ(verdicts.size(), 2u);
    EXPECT_FALSE(verdicts[0].value("ok", true));
    EXPECT_EQ(verdicts[0].value("reason", ""), reason);
    std::size_t written = 0;
    while (written < app.lines.size() && app.lines[written] != verdicts[0]) ++written;
    EXPECT_LE(line, written);
    EXPECT_GT(line + 50, written);  // close to the end of the game, not at the start
    EXPECT_EQ(spl::autoplay::Summary(report).rfind("autoplay: 2 games, 0 ok, 2 failed", 0), 0u) << spl::autoplay::Summary(report);
  }
}
