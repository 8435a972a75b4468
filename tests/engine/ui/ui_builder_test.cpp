// The screen author's builder: placing presets, columns and rows, keys,
// drops, and animations that die with their scene.
#include "engine/ui/ui.h"

#include <gtest/gtest.h>

#include "engine/anim/tweens.h"
#include "engine/runtime/scene_canvas.h"
#include "engine/scene/scene_manager.h"
#include "engine/testing/driver.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"

using namespace engine;

namespace {
// Corner 0 serves as the lower left and corner 2 as the upper right. So y is the bottom edge, and
// the tests get the top edge as y + height.
Rect WorldRect(const Node& n) {
  Vec2 c[4];
  n.GetWorldCorners(c);
  return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
}
}  // namespace

TEST(UiBuilder, AnchorPresetsPutTheNodeAtThatPointOfItsParent) {
  TestDriver app(false);
  Canvas& canvas = app.GetRuntime().CreateCanvas("C");
  // Centred on the origin, the parent spans -500 to 500 across and -400 to 400 upwards; the
  // expected values below follow from that.
  Node& parent = ui::Group(canvas, "Parent").At(ui::Anchor::Center).Size(1000, 800);
  struct Case {
    ui::Anchor anchor;
    float x, y, w, h;  // expected world rectangle (the canvas centre is the origin)
  };
  // TopLeft, for example: the left edge is the parent's -500, and the bottom is the top edge 400
  // minus the height 100, which is 300. A stretch preset replaces the size along its axis:
  // TopStretch turns the width of 200 into 1000 but keeps the height of 100.
  for (const Case& c : {Case{ui::Anchor::TopLeft, -500, 300, 200, 100}, Case{ui::Anchor::Top, -100, 300, 200, 100},
                        Case{ui::Anchor::BottomRight, 300, -400, 200, 100},
                        Case{ui::Anchor::Center, -100, -50, 200, 100},
                        Case{ui::Anchor::TopStretch, -500, 300, 1000, 100},
                        Case{ui::Anchor::BottomStretch, -500, -400, 1000, 100},
                        Case{ui::Anchor::Stretch, -500, -400, 1000, 800}}) {
    Node& n = ui::Group(parent, "N").Size(200, 100).At(c.anchor);
    const Rect r = WorldRect(n);
    EXPECT_NEAR(r.x, c.x, 0.01) << static_cast<int>(c.anchor);
    EXPECT_NEAR(r.y, c.y, 0.01) << static_cast<int>(c.anchor);
    EXPECT_NEAR(r.width, c.w, 0.01) << static_cast<int>(c.anchor);
    EXPECT_NEAR(r.height, c.h, 0.01) << static_cast<int>(c.anchor);
    n.Destroy();
  }
}

TEST(UiBuilder, AColumnStacksFromTheTopAndASpacerTakesOnlyItsOwnAxis) {
  TestDriver app(false);
  Canvas& canvas = app.GetRuntime().CreateCanvas("C");
  Node& card = ui::Group(canvas, "Card").At(ui::Anchor::Center).Size(1000, 1000);
  // The padding leaves 900 units of height, from 450 down to -450. First, row and Last take 100 +
  // 120 + 150 and the three gaps 60, so the column's spacer gets the remaining 470.
  auto col = ui::Column(card, {.padding = 50, .spacing = 20});
  Node& first = ui::Group(col, "First").Height(100).Grow(0);
  auto row = ui::Row(col, {.spacing = 10}).Height(120);
  ui::Group(row, "Left").Width(300);
  ui::Spacer(row);  // pushes Right to the far end, without making the row tall
  Node& right = ui::Group(row, "Right").Width(200);
  ui::Spacer(col);
  Node& last = ui::Group(col, "Last").Size(400, 150);
  // The rectangles are read only after the layout has had frames to run in.
  app.RunFrames(2);

  EXPECT_NEAR(WorldRect(first).y + WorldRect(first).height, 500 - 50, 0.01);  // top edge inside the padding
  EXPECT_NEAR(WorldRect(*row).height, 120, 0.01);
  // The row's top edge is at 330: below the padding, First and one gap.
  EXPECT_NEAR(WorldRect(*row).y + WorldRect(*row).height, 500 - 50 - 100 - 20, 0.01);
  EXPECT_NEAR(WorldRect(right).x + WorldRect(right).width, 500 - 50, 0.01);
  EXPECT_NEAR(WorldRect(last).y, -500 + 50, 0.01);  // the column's spacer took the rest
  EXPECT_NEAR(WorldRect(last).width, 400, 0.01);   // not stretched: centred at its own width
  EXPECT_NEAR(WorldRect(last).x, -200, 0.01);
}

TEST(UiBuilder, KeysGoThroughTheBinderAndFallBackWithoutOne) {
  TestDriver app(false);
  Canvas& canvas = app.GetRuntime().CreateCanvas("C");
  // The binder is set for the builder as a whole, not for one canvas, so one left by another test
  // would change the result here.
  ui::SetKeyBinder(nullptr);
  Text& plain = ui::Label(canvas, "A", ui::Key("Any.Key").Fallback("Vorher"));
  EXPECT_EQ(plain.GetText(), "Vorher");
  std::vector<std::string> bound;
  // Records each bound key in order, with "!" for one marked Upper, and writes the key in angle
  // brackets to show that the binder's text is what the node ends up with.
  ui::SetKeyBinder([&](Text& t, const ui::Key& k) {
    bound.push_back(k.key + (k.upperCase ? "!" : ""));
    t.SetText("<" + k.key + ">");
  });
  Text& label = ui::Label(canvas, "B", ui::Key("Terms.Headline").Upper());
  Button& button = ui::Button(canvas, "Next", ui::Key("General.Next"));
  ui::Field(canvas, "Mail", ui::Key("Login.Email"));
  ui::Button(canvas, "Plain", std::string("Los"));  // a plain text is not bound
  // The binder refers to the local vector, so it has to be removed before the test returns.
  ui::SetKeyBinder(nullptr);
  EXPECT_EQ(bound, (std::vector<std::string>{"Terms.Headline!", "General.Next", "Login.Email"}));
  // Upper reaches the binder only as a flag; the text the binder sets is not changed to capitals
  // afterwards.
  EXPECT_EQ(label.GetText(), "<Terms.Headline>");
  EXPECT_EQ(ui::LabelOf(button)->GetText(), "<General.Next>");
  EXPECT_EQ(ui::LabelOf(*canvas.Find("Plain"))->GetText(), "Los");
}

TEST(UiBuilder, ADropGoesToTheTargetUnderTheDraggedNode) {
  TestDriver app(false);
  Canvas& canvas = app.GetRuntime().CreateCanvas("C");
  Node* dropped = nullptr;
  int drops = 0;
  // The seat covers -150 to 150 across and 250 to 550 upwards, so a drag to {0, 400} ends at its
  // centre.
  Image& seat = ui::Box(canvas, "Seat", Color::Hex(0xFFFFFF)).At(ui::Anchor::Center, {0, 400}).Size(300, 300);
  seat.SetRaycastTarget(true);
  ui::Ref<Image>(seat).OnDrop([&](PointerEvent& e) {
    ++drops;
    EXPECT_EQ(e.pointerDrag->Name(), "Marker");
  });
  Image& marker = ui::Box(canvas, "Marker", Color::Hex(0xD55E00)).At(ui::Anchor::Center).Size(160, 160);
  marker.SetRaycastTarget(true);
  // A drop is reported on two sides: the seat's OnDrop hears of the marker, and this callback
  // hears of the target.
  ui::Draggable(marker, [&](Node* target) { dropped = target; });
  ASSERT_TRUE(app.Drag("C/Marker", {0, 400}, 10));
  EXPECT_EQ(drops, 1);
  EXPECT_EQ(dropped, &seat);
  EXPECT_NEAR(marker.AnchoredPosition().y, 400, 40);  // it followed the finger
  // Dropped where no target is: the callback hears of it with nothing.
  ASSERT_TRUE(app.Drag("C/Marker", {300, -900}, 10));
  EXPECT_EQ(drops, 1);
  // The pointer still held the seat from the first drag, so null here proves that the callback ran
  // a second time.
  EXPECT_EQ(dropped, nullptr);
}

TEST(UiBuilder, TheAnimationsOfASceneDieWithIt) {
  TestDriver app(false);
  SceneManager::Register("AnimatedScene", [](Scene& scene) {
    Canvas& canvas = CreateSceneCanvas(scene, "AnimatedScene");
    Node& n = ui::Group(canvas, "N");
    DoFade(n, 0, 10);
    // A sequence that animates a value outside the scene's nodes.
    static float outside = 0;
    // The sequence belongs to n although its value is no part of any node; that tie is what lets
    // it end with the scene. The value is static because the tween still writes to it after this
    // function has returned.
    ui::Sequence(n).Append(Tweens::To(&outside, 1.0f, 10));
  });
  Scene* scene = app.Load("AnimatedScene");
  ASSERT_NE(scene, nullptr);
  app.RunFrames(2);
  // The fade and the sequence count as one each; the tween inside the sequence is not counted on
  // its own.
  ASSERT_EQ(Tweens::Count(), 2u);
  SceneManager::Unload(scene);
  // Both animations are far longer than these few frames, so a count of zero cannot come from
  // their simply running out.
  app.RunFrames(2);
  EXPECT_EQ(Tweens::Count(), 0u);
}
