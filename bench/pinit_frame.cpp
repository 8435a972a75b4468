// pinit_frame.cpp — one frame of "PinIt" while a finger pans the zoomed-in
// world map: `Runtime::Step` with drawing (input, tasks, tweens, the map
// layers following the view, layout and the three wrapped views of the map
// and of the pins, 1080 x 1920 headless).
//
//   build/bench/pinit_frame [benchmark flags]
//
// Four players; three pins are set, the fourth player pans at 3x the
// height-filling zoom, back and forth across the date line. The app runs
// offline on the built content (screen_bench.h). Target: <= 8 ms.
#include <cmath>
#include <memory>

#include "app/game_manager.h"
#include "engine/ui/event_system.h"
#include "engine/ui/scroll_view.h"
#include "game/content.h"
#include "game/game_catalog.h"
#include "screen_bench.h"

namespace {

constexpr double kTargetUs = 8000;
constexpr const char* kGame = "PinIt/Screen/Game/";

engine::Vec2 ScreenCentre(engine::TestDriver& d, const std::string& path) {
  engine::Node* n = d.Find(path);
  if (!n) return {};
  const engine::Rect r = n->LocalRect();
  return n->LocalToScreen({r.x + r.width / 2, r.y + r.height / 2});
}

// The dashboard from start-up, then a four-player game whose current
// mini-game is the first PinIt (on the world map), three pins set.
std::unique_ptr<bench::ScreenBench> OpenPinIt(std::string* error) {
  auto app = std::make_unique<bench::ScreenBench>("Dashboard", /*render=*/true);
  if (!app->Ready()) {
    *error = app->Error();
    return nullptr;
  }
  if (!bench::ScreenBench::StartFourPlayerGame(2 * spl::GameCatalog::Current().miniGameCountPerPhase, error))
    return nullptr;
  spl::GameManager& m = *spl::GameManager::Instance();
  auto content = std::dynamic_pointer_cast<spl::PinItContent>(m.CurrentMiniGameContent());
  if (!content) {
    *error = "mini-game 8 is no PinIt";
    return nullptr;
  }
  auto world = std::make_shared<spl::PinItContent>(*content);
  world->map = "World";
  world->latitude = 35.7;
  world->longitude = 139.7;
  m.SetMiniGameContent(world);
  if (!app->SwitchTo("PinIt", error)) return nullptr;
  engine::TestDriver& d = app->Driver();
  const std::string game = kGame;
  engine::EventSystem* events = engine::EventSystem::Current();
  for (int turn = 0; turn < 4; ++turn) {
    d.Tap(game + "Board/Task/Content/Collapse");
    d.RunSeconds(1);
    if (turn == 3) break;
    const engine::Vec2 at = ScreenCentre(d, game + "SafeArea") + engine::Vec2{120.0f * turn - 100, 0};
    events->PointerDown(0, at);
    d.RunFrames(2);
    events->PointerUp(0, at);
    d.RunSeconds(0.6);
    d.Tap(game + "Confirm");
    d.RunSeconds(1);
  }
  auto* view = static_cast<engine::ScrollView*>(d.Find(game + "Map"));
  if (!view) {
    *error = "no map view";
    return nullptr;
  }
  view->SetContentScale(3 * view->Size().y / view->Content()->Size().y);
  d.RunFrames(2);
  return app;
}

void BM_PinItPanFrame(benchmark::State& state) {
  std::string error;
  auto app = OpenPinIt(&error);
  if (!app) {
    state.SkipWithError(error.c_str());
    return;
  }
  engine::EventSystem* events = engine::EventSystem::Current();
  const engine::Vec2 centre = ScreenCentre(app->Driver(), std::string(kGame) + "SafeArea");
  events->PointerDown(0, centre);
  int frame = 0;
  for (auto _ : state) {
    // Back and forth, 300 points either way: the map keeps moving.
    const float x = 300 * std::sin(static_cast<float>(frame++) * 0.05f);
    events->PointerMove(0, centre + engine::Vec2{x, 0});
    app->Step();
  }
  events->PointerUp(0, centre);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("BM_PinItFrame/PanZoomedWorld", BM_PinItPanFrame)->Unit(benchmark::kMicrosecond);
  return bench::RunBenchmarks(argc, argv, kTargetUs, benchmark::kMicrosecond);
}
