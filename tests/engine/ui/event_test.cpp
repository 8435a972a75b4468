/*
 * Drives pointer and key input through the UI and checks which node reacts. The hit-test and
 * pointer tests call EventSystem directly on a small World with screen, camera and canvas, where
 * positions are given in world units and converted by the camera. The orientation and input tests
 * create a full Runtime instead, inject device events and call Step, since these are taken up by a
 * frame. Click counters and logs captured by the handlers show what was delivered.
 */
#include "engine/device/device_screen.h"
#include <gtest/gtest.h>

#include <SDL2/SDL_keycode.h>

#include "engine/core/time.h"
#include "engine/runtime/input.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"

using namespace engine;

namespace {

// A screen of the reference size: screen points equal world + (540, 960).
struct World {
  engine::Screen screen{1080, 1920};
  // The camera takes a pointer to the screen and the canvas one to the camera, so the members must
  // stay in this order: they are built from top to bottom and destroyed in reverse.
  Camera camera{&screen};
  Canvas canvas{"Canvas", &camera};
  EventSystem events;

  // A button centred at world (x, y) with a click counter.
  Button& MakeButton(Node& parent, const char* name, float x, float y, int* clicks) {
    auto& b = parent.Add<Button>(name);
    b.Place({0.5f, 0.5f}, {0.5f, 0.5f}, {x, y}, {200, 100});
    // The handler keeps the bare pointer, so the counter has to outlive the last click on the
    // button.
    b.onClick.Connect([clicks] { ++*clicks; });
    return b;
  }
  Vec2 At(float worldX, float worldY) const { return camera.WorldToScreen({worldX, worldY}); }
  void Tap(Vec2 s) {
    events.PointerDown(0, s);
    events.PointerUp(0, s);
  }
};

}  // namespace

TEST(HitTest, InactiveNonInteractableAndPassThroughPanels) {
  World w;
  int behind = 0, front = 0;
  // Added before the panel, this button lies beneath it, although both buttons share the same
  // centre.
  w.MakeButton(w.canvas, "Behind", 0, 0, &behind);
  auto& panel = w.canvas.Add<Image>("Panel");  // a picture over the whole canvas
  panel.FillParent();
  Button& frontButton = w.MakeButton(panel, "Front", 0, 0, &front);
  const Vec2 centre = w.At(0, 0);

  struct Case {
    const char* what;
    bool panelActive, panelInteractable, panelBlocks, frontActive;
    int expectFront, expectBehind;
  };
  // Being interactable and blocking are separate: a panel that is not interactable silences its
  // button but still stops the tap, while one that does not block lets the tap through its whole
  // subtree.
  const Case cases[] = {
      {"front button takes the tap", true, true, true, true, 1, 0},
      {"inactive button: the panel's picture catches the tap", true, true, true, false, 0, 0},
      {"non-interactable panel: the button is hit but does nothing", true, false, true, true, 0, 0},
      {"panel not blocking: the tap passes to the button behind", true, true, false, true, 0, 1},
      {"inactive panel: the button behind", false, true, true, true, 0, 1},
  };
  for (const Case& c : cases) {
    panel.SetActive(c.panelActive);
    panel.SetInteractable(c.panelInteractable);
    panel.SetBlocksRaycasts(c.panelBlocks);
    frontButton.SetActive(c.frontActive);
    // All rows share one World, so the counts start again at 0 for each.
    front = behind = 0;
    w.Tap(centre);
    EXPECT_EQ(front, c.expectFront) << c.what;
    EXPECT_EQ(behind, c.expectBehind) << c.what;
  }
  // The last row leaves the panel inactive, so the flags are put back before the raycasts.
  panel.SetActive(true);
  panel.SetInteractable(true);
  panel.SetBlocksRaycasts(true);
  frontButton.SetActive(true);
  // The button reaches 100 to each side and 50 up and down from its centre, so (95, 45) is still
  // on it and x = 105 is not.
  EXPECT_EQ(w.events.Raycast(w.At(95, 45)), &frontButton);  // inside the 200 x 100 button
  EXPECT_EQ(w.events.Raycast(w.At(105, 0)), &panel);        // just outside it
}

TEST(HitTest, ClippedChildrenAreNotHitOutsideTheirMask) {
  World w;
  auto& mask = w.canvas.Add<Image>("Mask");
  mask.Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200});
  mask.SetClipChildren(true);
  auto& wide = mask.Add<Image>("Wide");
  wide.Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 100});
  EXPECT_EQ(w.events.Raycast(w.At(50, 0)), &wide);
  // The child reaches x = 300 but its mask ends at 100, so 250 lies on the child's own rectangle
  // and is still clipped. The canvas does not count as a hit either.
  EXPECT_EQ(w.events.Raycast(w.At(250, 0)), nullptr);
}

TEST(Pointer, ClickRequiresPressAndReleaseOnTheSameButtonWithoutDragging) {
  World w;
  int a = 0, b = 0;
  w.MakeButton(w.canvas, "A", -300, 0, &a);
  w.MakeButton(w.canvas, "B", 300, 0, &b);
  w.events.PointerDown(0, w.At(-300, 0));
  w.events.PointerUp(0, w.At(300, 0));  // released over another button
  // Neither count can be negative, so a sum of 0 proves that neither button was clicked.
  EXPECT_EQ(a + b, 0);
  w.events.PointerDown(0, w.At(-300, 0));
  w.events.PointerMove(0, w.At(-295, 0));  // a small slip below the drag threshold
  w.events.PointerUp(0, w.At(-295, 0));
  EXPECT_EQ(a, 1);
}

TEST(Pointer, DragDeliversBeginDragEndWithLocalDeltas) {
  World w;
  auto& card = w.canvas.Add<Image>("Card");
  card.Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400});
  card.SetLocalScale({2, 2});  // one screen point is half a local unit
  std::vector<std::string> log;
  Vec2 total;
  card.Events().beginDrag.Connect([&](PointerEvent& e) {
    Vec2 local;
    // In a lambda, ASSERT_TRUE leaves just the handler, not the test; the missing log entry then
    // makes the comparison below fail too.
    ASSERT_TRUE(e.LocalPosition(card, &local));
    log.push_back("begin");
  });
  card.Events().drag.Connect([&](PointerEvent& e) {
    Vec2 d;
    ASSERT_TRUE(e.LocalDelta(card, &d));
    total += d;
    log.push_back("drag");
  });
  card.Events().endDrag.Connect([&](PointerEvent&) { log.push_back("end"); });
  int clicks = 0;
  card.Events().click.Connect([&](PointerEvent&) { ++clicks; });

  const Vec2 start = w.At(0, 0);
  w.events.PointerDown(0, start);
  w.events.PointerMove(0, start + Vec2{4, 0});  // below the threshold: nothing yet
  EXPECT_TRUE(log.empty());
  // The move that crosses the threshold delivers beginDrag and the first drag together, so two
  // moves and the release give four entries.
  w.events.PointerMove(0, start + Vec2{40, 20});
  w.events.PointerMove(0, start + Vec2{100, -20});
  w.events.PointerUp(0, start + Vec2{100, -20});
  EXPECT_EQ(log, (std::vector<std::string>{"begin", "drag", "drag", "end"}));
  // Deltas after the threshold: (36, 20) + (60, -40) screen points, halved.
  EXPECT_NEAR(total.x, 48, 1e-3);
  // Vertically (20 - 40) / 2 = -10; the points before the threshold are not part of the sum.
  EXPECT_NEAR(total.y, -10, 1e-3);
  EXPECT_EQ(clicks, 1);  // the drag node took the press itself, so the click still counts
}

TEST(Pointer, StartingADragOverAButtonCancelsItsClick) {
  World w;
  auto& list = w.canvas.Add<Image>("List");
  list.FillParent();
  int drags = 0;
  // The button handles no drag itself, so the drag goes to its parent, the list, while the press
  // goes to the button.
  list.Events().drag.Connect([&](PointerEvent&) { ++drags; });
  int clicks = 0;
  Button& b = w.MakeButton(list, "Item", 0, 0, &clicks);
  const Vec2 s = w.At(0, 0);
  w.events.PointerDown(0, s);
  EXPECT_TRUE(b.IsPressed());
  w.events.PointerMove(0, s + Vec2{0, 60});
  EXPECT_FALSE(b.IsPressed());
  // Returning to the start does not revive the click. This move counts as the second drag, after
  // the one that crossed the threshold.
  w.events.PointerMove(0, s);
  w.events.PointerUp(0, s);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(drags, 2);
}

TEST(Pointer, NodeDestroyedDuringItsClickIsForgotten) {
  World w;
  int clicks = 0;
  Button& b = w.MakeButton(w.canvas, "B", 0, 0, &clicks);
  // Connected after the counter from MakeButton; the node destroys itself while its own click is
  // still being delivered.
  b.onClick.Connect([&] { b.Destroy(); });
  w.Tap(w.At(0, 0));
  // Destroy only marks the node; the flush removes it, so Find is checked afterwards.
  Node::FlushDestroyed();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(w.canvas.Find("B"), nullptr);
  w.Tap(w.At(0, 0));  // nothing there any more; must not touch freed memory
  EXPECT_EQ(clicks, 1);
}

TEST(ScreenOrientation, UpsideDownMapsATapToTheNodeThePlayerSees) {
  RuntimeConfig cfg;
  cfg.fast = true;
  cfg.render = false;
  std::string error;
  auto rt = Runtime::Create(cfg, &error);
  ASSERT_TRUE(rt) << error;
  Canvas& canvas = rt->CreateCanvas("Canvas");
  int topLeft = 0, bottomRight = 0;
  auto& a = canvas.Add<Button>("TopLeft");
  a.Place({0, 1}, {0, 1}, {0, 0}, {300, 300});
  a.onClick.Connect([&] { ++topLeft; });
  a.SetPivot({0, 1});
  auto& b = canvas.Add<Button>("BottomRight");
  b.Place({1, 0}, {1, 0}, {0, 0}, {300, 300});
  b.SetPivot({1, 0});
  b.onClick.Connect([&] { ++bottomRight; });

  auto tapPhysical = [&](Vec2 p) {
    // Both events wait until Step, so press and release fall into the same frame and still have to
    // make a click.
    Input::Inject(InputEvent::Down(p, 0));
    Input::Inject(InputEvent::Up(p, 0));
    rt->Step();
  };
  // The device's top-left pixel corner area.
  const Vec2 deviceTopLeft{50, 50};
  tapPhysical(deviceTopLeft);
  EXPECT_EQ(topLeft, 1);
  EXPECT_EQ(bottomRight, 0);

  DeviceScreen::SetOrientation(ScreenOrientation::PortraitUpsideDown);  // as the app turns towards a player
  rt->Step();
  tapPhysical(deviceTopLeft);  // the device is turned: that corner now shows the bottom-right of the app
  EXPECT_EQ(topLeft, 1);
  EXPECT_EQ(bottomRight, 1);
  // And the picture turns with it: the top-left node is drawn at the device's bottom-right.
  EXPECT_NEAR(rt->WorldToPhysical(a.TransformPoint({150, -150})).x, 1080 - 150, 1e-3);
  // With its pivot at the top left, a 300 x 300 button has its centre at local (150, -150). Turned
  // by 180 degrees, the centre moves from (150, 150) to (930, 1770) on the device.
  EXPECT_NEAR(rt->WorldToPhysical(a.TransformPoint({150, -150})).y, 1920 - 150, 1e-3);
  // The orientation is set through a static call and outlasts this Runtime, so it is reset for the
  // tests that follow.
  DeviceScreen::SetOrientation(ScreenOrientation::Portrait);
}

TEST(Input, AnyDownCountsATapWithinOneFrameAndKeysUntilReleased) {
  RuntimeConfig cfg;
  cfg.fast = true;
  cfg.render = false;
  std::string error;
  auto rt = Runtime::Create(cfg, &error);
  ASSERT_TRUE(rt) << error;
  rt->Step();
  EXPECT_FALSE(Input::AnyDown());
  Input::Inject(InputEvent::Down({10, 10}, 0));
  Input::Inject(InputEvent::Up({10, 10}, 0));
  // The finger is already up when the frame runs; a check of the current state alone would miss
  // the tap.
  rt->Step();
  EXPECT_TRUE(Input::AnyDown());
  EXPECT_TRUE(Input::AnyPressedThisFrame());
  rt->Step();
  EXPECT_FALSE(Input::AnyDown());
  Input::Inject(InputEvent::Key(SDLK_SPACE, true));
  rt->Step();
  // After a second frame the key is still held but no longer newly pressed, which tells KeyHeld
  // from AnyPressedThisFrame.
  rt->Step();
  EXPECT_TRUE(Input::KeyHeld(SDLK_SPACE));
  EXPECT_FALSE(Input::AnyPressedThisFrame());
  EXPECT_TRUE(Input::AnyDown());
  Input::Inject(InputEvent::Key(SDLK_SPACE, false));
  rt->Step();
  rt->Step();
  EXPECT_FALSE(Input::AnyDown());
}
