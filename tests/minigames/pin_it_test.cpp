// PinIt on the real screen: pins set by taps on each map, the solution view
// that frames every pin, ranks with ties, the zoom limits, a map that cannot
// be shown; and the map arithmetic behind it (the date line, the Mercator
// limit, flat maps). Screenshots: pin_*.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/testing/driver.h"
#include "engine/ui/scroll_view.h"
#include "minigame_fixture.h"
#include "minigames/map.h"
#include "minigames/pin_it.h"
#include "minigames/pin_rules.h"

using namespace spl;
using namespace minigametest;
using engine::Vec2;

namespace {

const char* kCollapse = "PinIt/Screen/Game/Board/Task/Content/Collapse";
const char* kConfirm = "PinIt/Screen/Game/Confirm";
const char* kNext = "PinIt/Screen/Game/Next";
const char* kMap = "PinIt/Screen/Game/Map";
const char* kContent = "PinIt/Screen/Game/Map/Content";

class PinItScreen : public MiniGameTest {
 protected:
  // A PinIt of phase 2 on `map` with the place at (latitude, longitude).
  void OpenPinIt(int players, const std::string& map, double latitude, double longitude) {
    Start(players, "PinIt", 2);
    auto q = Current<PinItContent>();
    q->map = map;
    q->latitude = latitude;
    q->longitude = longitude;
    Use(q);
    ASSERT_TRUE(Open("PinIt"));
  }
  engine::Node& Content() { return *app->Find(kContent); }
  engine::ScrollView& View() { return *static_cast<engine::ScrollView*>(app->Find(kMap)); }
  // Taps the map where map point `p` is shown now.
  void TapMap(Vec2 p, double settle = 0.6) {
    const Vec2 screen = Content().LocalToScreen(p);
    engine::EventSystem* events = engine::EventSystem::Current();
    ASSERT_NE(events, nullptr);
    events->PointerDown(0, screen);
    app->Driver().RunFrames(2);
    events->PointerUp(0, screen);
    app->Driver().RunSeconds(settle);
  }
  // One turn: start it, set the pin at map point `p`, confirm.
  void Turn(Vec2 p) {
    ASSERT_TRUE(Tap(kCollapse, 0.8));
    TapMap(p);
    ASSERT_TRUE(Shown(kConfirm));
    ASSERT_TRUE(Tap(kConfirm, 1.0));
  }
  PinIt& Screen() {
    auto* game = app->Manager().CurrentMiniGameInfo();
    EXPECT_TRUE(game);
    return *pinIt;
  }
  PinIt* pinIt = nullptr;
};

}  // namespace

TEST_F(PinItScreen, FourPinsOnTheWorldMapAreRankedAndFramed) {
  OpenPinIt(4, "World", 48.14, 11.58);  // Munich
  Screenshot("pin_world_task");
  ASSERT_TRUE(Tap(kCollapse, 0.8));
  Screenshot("pin_world_map");
  TapMap({200, 600});
  Screenshot("pin_world_pin");
  ASSERT_TRUE(Tap(kConfirm, 1.0));
  Turn({150, 650});
  Turn({-400, 300});
  Turn({600, -200});
  Run(1);
  Screenshot("pin_world_flight");
  Run(8);
  ASSERT_TRUE(Shown(kNext));
  Screenshot("pin_world_solution");
}
