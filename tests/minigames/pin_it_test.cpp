// PinIt on the real screen: four pins on each map and the solution view
// that frames them all, the date line and the zoom limits on the world map,
// questions whose map cannot be shown; and the map arithmetic behind it
// (the date line, the Mercator limit, flat maps, ties, framing).
// Screenshots: pin_*.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "content/asset_bundle_manager.h"
#include "engine/bundle/bundle.h"
#include "engine/render/bitmap.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_view.h"
#include "minigame_fixture.h"
#include "minigames/map.h"
#include "minigames/minigame_settings.h"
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
const char* kSafeArea = "PinIt/Screen/Game/SafeArea";

// A map of the built content, as the game reads it.
Map BuiltMap(const std::string& name) {
  auto& bundles = AssetBundleManager::Instance()->AssetBundles();
  EXPECT_TRUE(bundles.count("pinit"));
  auto layout = bundles.at("pinit")->LoadMapLayout(name);
  EXPECT_TRUE(layout) << layout.Error();
  std::string error;
  auto map = Map::FromLayout(layout.Value(), name, &error);
  EXPECT_TRUE(map) << error;
  return map ? *map : Map{};
}

// Four players set their pins on `c.map`: the ranks follow the distances,
// the solution view shows every pin and the true place, the first scores.
struct FourPins {
  const char* map;
  double latitude, longitude;  // degrees, or fractions on a flat map
  std::vector<Vec2> pins;      // map points, in view at the start
  const char* shots;           // screenshot prefix
};


class PinItScreen : public MiniGameTest {
 protected:
  void PlayFourPins(const FourPins& c);
  // A PinIt of phase 2 on `map` with the place at (latitude, longitude).
  void OpenPinIt(int players, const std::string& map, double latitude, double longitude) {
    Start(players, "PinIt", 2);
    auto q = Current<PinItContent>();
    q->map = map;
    q->latitude = latitude;
    q->longitude = longitude;
    Use(q);
    ASSERT_TRUE(Open("PinIt"));
    currentMap = BuiltMap(map);
  }
  engine::Node& Content() { return *app->Find(kContent); }
  engine::ScrollView& View() { return *static_cast<engine::ScrollView*>(app->Find(kMap)); }
  // Where map point `p` is shown: on a world map the copy (p, p - W or p + W)
  // nearest the view's centre, as a player sees it.
  Vec2 OnScreen(Vec2 p) {
    const Vec2 centre = CentreOnScreen(kMap);
    Vec2 best = Content().LocalToScreen(p);
    const float width = Content().Size().x;
    if (currentMap.isSpherical)
      for (float k : {-1.0f, 1.0f}) {
        const Vec2 s = Content().LocalToScreen({p.x + k * width, p.y});
        if (std::fabs(s.x - centre.x) < std::fabs(best.x - centre.x)) best = s;
      }
    return best;
  }
  // Taps the map where map point `p` is shown now.
  void TapMap(Vec2 p, double settle = 0.6) {
    engine::EventSystem* events = engine::EventSystem::Current();
    ASSERT_NE(events, nullptr);
    const Vec2 screen = OnScreen(p);
    events->PointerDown(0, screen);
    app->Driver().RunFrames(2);
    events->PointerUp(0, screen);
    app->Driver().RunSeconds(settle);
  }
  void Wheel(float steps) {
    engine::EventSystem::Current()->Scroll(CentreOnScreen(kSafeArea), {0, steps});
    app->Driver().RunFrames(2);
  }
  // One turn: start it, set the pin at map point `p`, confirm.
  void Turn(Vec2 p, const char* screenshot = nullptr) {
    ASSERT_TRUE(Tap(kCollapse, 0.8));
    TapMap(p);
    ASSERT_TRUE(Shown(kConfirm));
    if (screenshot) Screenshot(screenshot);
    ASSERT_TRUE(Tap(kConfirm, 1.0));
  }
  // Whether map point `p` (or, on a world map, one of its wrapped copies)
  // is shown inside the safe area.
  bool InSafeArea(const Map& map, Vec2 p) {
    engine::Node* safe = app->Find(kSafeArea);
    const engine::Rect r = safe->LocalRect();
    const Vec2 lo = safe->LocalToScreen({r.x, r.y}), hi = safe->LocalToScreen({r.x + r.width, r.y + r.height});
    for (float k : {-1.0f, 0.0f, 1.0f}) {
      if (k != 0 && !map.isSpherical) continue;
      const Vec2 s = Content().LocalToScreen({p.x + k * map.width, p.y});
      if (s.x >= std::min(lo.x, hi.x) - 1 && s.x <= std::max(lo.x, hi.x) + 1 && s.y >= std::min(lo.y, hi.y) - 1 &&
          s.y <= std::max(lo.y, hi.y) + 1)
        return true;
    }
    return false;
  }
  Map currentMap;
  std::vector<Vec2> TracedPins() {
    std::vector<Vec2> out;
    for (const auto& a : trace.Of("answer")) out.push_back({a["value"][0].get<float>(), a["value"][1].get<float>()});
    return out;
  }
};

}  // namespace

// Four players set their pins: the ranks follow the distances, the solution
// view shows every pin and the true place, the first scores.
void PinItScreen::PlayFourPins(const FourPins& c) {
  OpenPinIt(4, c.map, c.latitude, c.longitude);
  const Map& map = currentMap;
  const Vec2 target = map.Project(c.latitude, c.longitude);
  const std::string name = c.shots;
  Screenshot(name + "_task");
  for (std::size_t i = 0; i < c.pins.size(); ++i) Turn(c.pins[i], i == 0 ? (name + "_pin").c_str() : nullptr);
  Run(1);
  Screenshot(name + "_flight");
  Run(9);
  ASSERT_TRUE(Shown(kNext));
  Screenshot(name + "_solution");

  // The ranks follow the distances (the taps land within a unit or so).
  const std::vector<Vec2> pins = TracedPins();
  ASSERT_EQ(pins.size(), 4u);
  std::vector<int> byDistance{0, 1, 2, 3};
  std::sort(byDistance.begin(), byDistance.end(), [&](int a, int b) {
    return pinit::RankingKey(map, c.pins[a], target) < pinit::RankingKey(map, c.pins[b], target);
  });
  const auto rank = trace.Of("rank");
  ASSERT_EQ(rank.size(), 1u);
  EXPECT_EQ(rank[0]["players"], nlohmann::json(byDistance));
  EXPECT_EQ(rank[0]["ranks"], (nlohmann::json{1, 2, 3, 4}));
  // The view frames the true place and every pin.
  EXPECT_TRUE(InSafeArea(map, target));
  for (const Vec2& p : pins) EXPECT_TRUE(InSafeArea(map, p)) << p.x << ", " << p.y;

  // Phase 2, four players: 4, 2, 1, 0 points by rank.
  const int first = byDistance[0];
  const int before = PlayerAt(first).Score;
  ASSERT_TRUE(Tap(kNext, 3));
  EXPECT_EQ(PlayerAt(first).Score, before + 4);
  ASSERT_TRUE(Tap("PinIt/Screen/Result/Result/Card/Next/Button"));
  EXPECT_TRUE(app->WaitForScene("PhaseEnd"));
}

TEST_F(PinItScreen, FourPinsOnTheWorldMap) {
  PlayFourPins({"World", 48.14, 11.58, {{200, 600}, {150, 650}, {-400, 300}, {600, -200}}, "pin_world"});
}

TEST_F(PinItScreen, FourPinsOnTheMapOfGermany) {
  PlayFourPins({"Germany", 0.1, 0.05, {{-300, 500}, {100, 300}, {350, -400}, {-150, -700}}, "pin_germany"});
}

TEST_F(PinItScreen, FourPinsOnTheMapOfEurope) {
  PlayFourPins({"Europe", -0.1, -0.2, {{-500, 300}, {-350, -100}, {100, 400}, {450, -500}}, "pin_europe"});
}

// Zoomed out, a flat map leaves room above and below it: that room shows
// the colour of the map's own edges there, not a band of another colour.
TEST_F(PinItScreen, AroundAZoomedOutFlatMapTheMapSeemsToGoOn) {
  for (const char* name : {"Germany", "Europe"}) {
    SCOPED_TRACE(name);
    OpenPinIt(3, name, 0, 0);
    ASSERT_TRUE(Tap(kCollapse, 0.8));
    for (int i = 0; i < 20; ++i) Wheel(-1);
    Run(1);
    Screenshot(std::string("cleanup_pin_flat_") + name);
    auto* background = dynamic_cast<engine::Image*>(app->Find(std::string(kMap) + "/Background"));
    ASSERT_NE(background, nullptr);
    EXPECT_TRUE(background->ActiveInHierarchy());
    const engine::Color shown = background->GetColor();
    auto picture = AssetBundleManager::Instance()->AssetBundles().at("pinit")->LoadObject(currentMap.picture);
    ASSERT_TRUE(picture) << picture.Error();
    const std::string& bytes = picture.Value().bytes;
    auto bitmap = engine::Bitmap::LoadFromMemory(bytes.data(), bytes.size());
    ASSERT_TRUE(bitmap);
    // Most of the top and bottom rows (apart from lines and the JPEG's
    // noise) have the background's colour.
    int alike = 0, all = 0;
    for (int y : {0, bitmap->Height() - 1})
      for (int x = 0; x < bitmap->Width(); ++x, ++all) {
        const engine::Color c = engine::FromPremultipliedArgb(bitmap->At(x, y));
        alike += std::fabs(c.r - shown.r) < 0.04f && std::fabs(c.g - shown.g) < 0.04f && std::fabs(c.b - shown.b) < 0.04f;
      }
    EXPECT_GT(alike * 2, all) << alike << " of " << all;
  }
}

TEST_F(PinItScreen, TheWorldWrapsAtTheDateLineAndZoomStaysInItsLimits) {
  Start(3, "PinIt", 2);
  const Map world = BuiltMap("World");
  // A place 40 map units west of the date line, on the equator.
  auto q = Current<PinItContent>();
  q->map = "World";
  q->latitude = 0;
  q->longitude = (world.width / 2 - 40) / world.width * 360;
  Use(q);
  ASSERT_TRUE(Open("PinIt"));
  currentMap = world;
  const float startScale = View().ContentScale();
  EXPECT_NEAR(startScale, View().Size().y / world.height, 1e-4);  // the map fills the view's height
  ASSERT_TRUE(Tap(kCollapse, 0.8));
  for (int i = 0; i < 20; ++i) Wheel(-1);
  EXPECT_FLOAT_EQ(View().ContentScale(), View().Size().x / world.width);  // the whole world, no smaller
  Screenshot("pin_world_zoomed_out");
  // Above the map's top edge: no pin.
  TapMap({0, world.height / 2 + 150});
  EXPECT_FALSE(Shown(kConfirm));
  // Across the date line: 80 units from the place, the short way.
  TapMap({-world.width / 2 + 40, world.equatorOffset});
  ASSERT_TRUE(Shown(kConfirm));
  ASSERT_TRUE(Tap(kConfirm, 1.0));
  // A pan is no tap; then a tap beyond the right edge lands on the wrapped left part.
  ASSERT_TRUE(Tap(kCollapse, 0.8));
  for (int i = 0; i < 20; ++i) Wheel(-1);
  ASSERT_TRUE(app->Driver().Drag(kMap, {-400, 0}, 60));
  Run(5);
  EXPECT_FALSE(Shown(kConfirm));
  TapMap({world.width / 2 + 300, world.equatorOffset});
  ASSERT_TRUE(Shown(kConfirm));
  ASSERT_TRUE(Tap(kConfirm, 1.0));
  ASSERT_TRUE(Tap(kCollapse, 0.8));
  for (int i = 0; i < 20; ++i) Wheel(-1);
  TapMap({world.width / 2 - 340, world.equatorOffset});
  ASSERT_TRUE(Shown(kConfirm));
  ASSERT_TRUE(Tap(kConfirm, 1.0));
  Run(9);
  ASSERT_TRUE(Shown(kNext));
  Screenshot("pin_world_dateline");
  const auto answers = trace.Of("answer");
  ASSERT_EQ(answers.size(), 3u);
  EXPECT_TRUE(answers[0]["correct"]);  // close, across the date line
  EXPECT_NEAR(answers[0]["distance"].get<float>(), 80, 4);
  EXPECT_LT(answers[1]["value"][0].get<float>(), 0);  // wrapped to the west
  EXPECT_NEAR(answers[1]["distance"].get<float>(), 340, 4);
  EXPECT_FALSE(answers[2]["correct"]);
  const auto rank = trace.Of("rank");
  ASSERT_EQ(rank.size(), 1u);
  EXPECT_EQ(rank[0]["players"], (nlohmann::json{0, 2, 1}));
  // Zooming in stops at the largest scale.
  for (int i = 0; i < 40; ++i) Wheel(+1);
  EXPECT_FLOAT_EQ(View().ContentScale(), MiniGameSettings::Current().pinItMaxScale);
}

TEST_F(PinItScreen, AQuestionWhoseMapCannotBeShownIsReplaced) {
  struct Case {
    const char* what;
    const char* map;
    double latitude, longitude;
  };
  for (const Case& c : {Case{"a map missing from the bundle", "Atlantis", 0, 0},
                        Case{"a place north of the map's top edge", "World", 85, 10},
                        Case{"a place outside a flat map", "Germany", 0, 0.7}}) {
    SCOPED_TRACE(c.what);
    Start(2, "PinIt", 2);
    const int bad = Manager().CurrentMiniGameContent()->id;
    auto q = Current<PinItContent>();
    q->map = c.map;
    q->latitude = c.latitude;
    q->longitude = c.longitude;
    Use(q);
    ASSERT_TRUE(Open("PinIt"));
    ASSERT_EQ(trace.Of("error").size(), 1u);
    const auto drawn = trace.Of("question");
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_NE(drawn[0]["id"], bad);
    EXPECT_NE(Manager().CurrentMiniGameContent()->id, bad);
    // The other question plays.
    Turn({0, 100});
    Turn({100, 0});
    Run(9);
    EXPECT_TRUE(Shown(kNext));
  }
}

TEST(PinItMap, PositionsAndDistancesOnWorldAndFlatMaps) {
  Map world;
  world.width = 4096;
  world.height = 2447;
  world.isSpherical = true;
  world.equatorOffset = -364.686f;
  Map flat;
  flat.width = 1532;
  flat.height = 2000;

  // Projection: the equator at its offset, the map's top at 80 degrees north,
  // the antimeridian W/2 either side of the centre.
  EXPECT_FLOAT_EQ(world.Project(0, 0).y, world.equatorOffset);
  EXPECT_NEAR(world.Project(80, 0).y, world.height / 2, 0.5f);
  EXPECT_FLOAT_EQ(world.Project(0, 180).x, world.width / 2);
  EXPECT_FLOAT_EQ(world.Project(0, -180).x, -world.width / 2);
  EXPECT_FLOAT_EQ(world.GetDistance(world.Project(0, 180), world.Project(0, -180)).x, 0);
  // Flat maps: fractions of the size from the centre.
  EXPECT_FLOAT_EQ(flat.Project(0.25, -0.5).x, -766);
  EXPECT_FLOAT_EQ(flat.Project(0.25, -0.5).y, 500);

  struct Case {
    const char* what;
    const Map* map;
    Vec2 from, to;
    float dx;
  };
  const float h = world.width / 2;
  for (const Case& c : {Case{"across the date line", &world, {h - 10, 0}, {-h + 10, 0}, 20},
                        Case{"across the date line, westwards", &world, {-h + 10, 0}, {h - 10, 0}, -20},
                        Case{"half the world: either way", &world, {-h / 2, 0}, {h / 2, 0}, h},
                        Case{"the short way inside the map", &world, {-100, 0}, {300, 0}, 400},
                        Case{"a flat map does not wrap", &flat, {700, 0}, {-700, 0}, -1400}}) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(std::fabs(c.map->GetDistance(c.from, c.to).x), std::fabs(c.dx), 1e-3f);
    if (c.dx != h) {  // half the world round is as short either way
      EXPECT_NEAR(c.map->GetDistance(c.from, c.to).x, c.dx, 1e-3f);
    }
  }
  EXPECT_FLOAT_EQ(pinit::RankingKey(world, {h - 10, 5}, {-h + 10, 5}), 400);

  // Taps: the world wraps sideways, no map vertically, a flat map not at all.
  EXPECT_FLOAT_EQ(world.GetPosition({h + 100, 0}).x, -h + 100);
  EXPECT_TRUE(world.Contains(world.GetPosition({h + 100, 0})));
  EXPECT_FALSE(world.Contains({0, world.height / 2 + 1}));
  EXPECT_TRUE(world.Contains({0, world.height / 2}));
  EXPECT_FALSE(flat.Contains(flat.GetPosition({flat.width / 2 + 1, 0})));

  // The places a question may name: the Mercator limit and the map's edges.
  EXPECT_EQ(world.PlaceProblem(48.1, 11.6), "");
  EXPECT_NE(world.PlaceProblem(85, 0), "");   // above the map's top
  EXPECT_NE(world.PlaceProblem(90, 0), "");   // a pole has no Mercator height
  EXPECT_NE(world.PlaceProblem(-89.99, 0), "");
  EXPECT_NE(world.PlaceProblem(0, 190), "");
  EXPECT_NE(world.PlaceProblem(std::nan(""), 0), "");
  EXPECT_EQ(flat.PlaceProblem(0.5, -0.5), "");  // a corner is on the map
  EXPECT_NE(flat.PlaceProblem(0, 0.51), "");
}

TEST(PinItRules, CloseRanksAndTheSolutionView) {
  // Close: under 100 map units.
  EXPECT_TRUE(pinit::IsClose(99 * 99));
  EXPECT_FALSE(pinit::IsClose(100 * 100));
  // Equal keys share a rank; the next rank skips.
  std::vector<int> ranks;
  EXPECT_EQ(pinit::GroupByKey({400, 400, 100, 900}, &ranks), (std::vector<std::vector<int>>{{2}, {0, 1}, {3}}));
  EXPECT_EQ(ranks, (std::vector<int>{1, 2, 4}));
  EXPECT_EQ(pinit::GroupByKey({5, 5}, &ranks), (std::vector<std::vector<int>>{{0, 1}}));
  EXPECT_EQ(ranks, (std::vector<int>{1}));

  // Zoom: the whole map along its tighter axis at the smallest; the largest
  // is raised to what fills the view.
  const pinit::ZoomLimits world = pinit::GetZoomLimits({1080, 1660}, {4096, 2447}, 3);
  EXPECT_FLOAT_EQ(world.minScale, 1080.0f / 4096);
  EXPECT_FLOAT_EQ(world.maxScale, 3);
  const pinit::ZoomLimits small = pinit::GetZoomLimits({1080, 1660}, {100, 50}, 3);
  EXPECT_FLOAT_EQ(small.minScale, 10.8f);
  EXPECT_FLOAT_EQ(small.maxScale, 33.2f);

  Map map;
  map.width = 4096;
  map.height = 2447;
  map.isSpherical = true;
  const Vec2 safe{900, 600};
  // Every pin on the target: the largest zoom, centred on it.
  pinit::View v = pinit::SolutionView(map, {10, 20}, {{10, 20}, {10, 20}}, safe, world);
  EXPECT_FLOAT_EQ(v.scale, 3);
  EXPECT_FLOAT_EQ(v.position.x, 10);
  // Pins across the date line are framed the short way: 100 units wide.
  const float h = map.width / 2;
  v = pinit::SolutionView(map, {h - 50, 0}, {{-h + 50, 0}}, safe, {0.1f, 100});
  EXPECT_FLOAT_EQ(v.scale, 9);  // 900 / 100
  EXPECT_FLOAT_EQ(v.position.x, h);
  // The tighter axis decides; the range clamps.
  v = pinit::SolutionView(map, {0, 0}, {{300, 0}, {0, -400}}, safe, {0.1f, 100});
  EXPECT_FLOAT_EQ(v.scale, 1.5f);  // 600 / 400
  EXPECT_FLOAT_EQ(v.position.y, -200);
  v = pinit::SolutionView(map, {0, 0}, {{0, 2400}}, safe, world);  // 600 / 2400 is below the smallest
  EXPECT_FLOAT_EQ(v.scale, world.minScale);
}
