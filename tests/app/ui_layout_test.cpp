/*
 * Checks that changing the anchors or pivot of a UI rectangle through Layout leaves its world
 * corners in place, and that the screen orientation follows a player's anchor height. The first
 * test records the corners before a change and compares them afterwards, on a rectangle inside an
 * offset parent. The second reads back the orientation from the engine's static state.
 */
#include "app/ui_layout.h"

#include <gtest/gtest.h>

#include "engine/device/device_screen.h"
#include "engine/testing/driver.h"

using namespace spl;

namespace {
void ExpectSameCorners(const engine::Node& n, const engine::Vec2 before[4], const char* what) {
  engine::Vec2 after[4];
  n.GetWorldCorners(after);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(after[i].x, before[i].x, 1e-3) << what << " corner " << i;
    EXPECT_NEAR(after[i].y, before[i].y, 1e-3) << what << " corner " << i;
  }
}
}  // namespace

TEST(Layout, AnchorsAndPivotChangeWithoutMovingTheRectangle) {
  engine::TestDriver app(false);
  auto& canvas = app.GetRuntime().CreateCanvas("C");
  auto& parent = canvas.Add<engine::Node>("Parent");
  parent.Place({0.5f, 0.5f}, {0.5f, 0.5f}, {30, -40}, {800, 600});
  auto& rect = parent.Add<engine::Node>("Rect");
  rect.Place({0.2f, 0.7f}, {0.5f, 0.5f}, {15, 25}, {200, 100});
  struct Case { const char* what; float a[4]; };
  // The changes build on each other, so the corners are read anew in each pass. The pivots below
  // then run with the top-edge anchors still set.
  for (const auto& c : {Case{"to a corner", {0, 0, 0, 0}}, Case{"stretched", {0, 0, 1, 1}},
                        Case{"top edge", {0, 1, 1, 1}}}) {
    engine::Vec2 before[4];
    rect.GetWorldCorners(before);
    Layout::SetAnchors(rect, c.a[0], c.a[1], c.a[2], c.a[3]);
    ExpectSameCorners(rect, before, c.what);
  }
  for (engine::Vec2 pivot : {engine::Vec2{0, 0}, engine::Vec2{1, 0.5f}, engine::Vec2{0.25f, 1}}) {
    engine::Vec2 before[4];
    rect.GetWorldCorners(before);
    Layout::SetPivot(rect, pivot.x, pivot.y);
    ExpectSameCorners(rect, before, "pivot");
    EXPECT_EQ(rect.Pivot(), pivot);
  }
  Layout::SetX(rect, 7);
  Layout::SetY(rect, -9);
  EXPECT_EQ(rect.AnchoredPosition(), (engine::Vec2{7, -9}));
  app.GetRuntime().DestroyCanvas(&canvas);
}

TEST(Layout, TheScreenTurnsTowardsAPlayerAtTheTopEdge) {
  using O = engine::ScreenOrientation;
  Player top, bottom;
  top.AnchorInfo.anchor = {0.5f, 0.9f};
  bottom.AnchorInfo.anchor = {0.5f, 0.1f};
  Layout::SetScreenOrientation(top);
  EXPECT_EQ(engine::DeviceScreen::Orientation(), O::PortraitUpsideDown);
  Layout::SetScreenOrientation(bottom);
  EXPECT_EQ(engine::DeviceScreen::Orientation(), O::Portrait);
  // With auto-rotation off, the call for the top player has no effect and the screen keeps the
  // Portrait set for the bottom one.
  Layout::SetAutoRotate(false);
  Layout::SetScreenOrientation(top);
  EXPECT_EQ(engine::DeviceScreen::Orientation(), O::Portrait);
  // This is static state, so it is switched on again for tests that run later in the same process.
  Layout::SetAutoRotate(true);
}
