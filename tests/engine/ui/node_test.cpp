#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"

using namespace engine;

namespace {

void ExpectRect(const Rect& r, float x, float y, float w, float h, const char* what) {
  EXPECT_NEAR(r.x, x, 1e-3) << what;
  EXPECT_NEAR(r.y, y, 1e-3) << what;
  EXPECT_NEAR(r.width, w, 1e-3) << what;
  EXPECT_NEAR(r.height, h, 1e-3) << what;
}

// Where a node's rectangle lies in its parent's space (the parent's rect is
// 0..400 x 0..200 with its pivot at the lower-left corner).
Rect RectInParent(const Node& n) {
  const Affine2 m = n.LocalToParent();
  const Rect r = n.LocalRect();
  const Vec2 a = m.Apply(r.Min()), b = m.Apply(r.Max());
  return {a.x, a.y, b.x - a.x, b.y - a.y};
}

}  // namespace

TEST(NodeLayout, AnchorsPivotAndOffsetsPlaceTheRectangle) {
  struct Case {
    const char* what;
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect expected;  // in the parent's space
  };
  const Case cases[] = {
      {"centred fixed size", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {150, 75, 100, 50}},
      {"centred and moved", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, -20}, {100, 50}, {160, 55, 100, 50}},
      {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {5, 5}, {40, 30}, {5, 5, 40, 30}},
      {"top-right corner, pivot top-right", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {40, 30}, {350, 160, 40, 30}},
      {"top edge, pivot top", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -20}, {200, 60}, {100, 120, 200, 60}},
      {"stretched fully", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 400, 200}},
      {"stretched with insets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {5, 0}, {-30, -20}, {20, 10, 370, 180}},
      {"stretched horizontally, bottom", {0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {-40, 50}, {20, 10, 360, 50}},
      {"half the parent, left", {0, 0}, {0.5f, 1}, {0, 0.5f}, {0, 0}, {0, 0}, {0, 0, 200, 200}},
  };
  Node parent("Parent");
  parent.Place({0, 0}, {0, 0}, {0, 0}, {400, 200});
  for (const Case& c : cases) {
    Node& n = parent.Add<Node>(c.what);
    n.SetAnchors(c.anchorMin, c.anchorMax);
    n.SetPivot(c.pivot);
    n.SetAnchoredPosition(c.anchoredPosition);
    n.SetSizeDelta(c.sizeDelta);
    ExpectRect(RectInParent(n), c.expected.x, c.expected.y, c.expected.width, c.expected.height, c.what);
  }
}

TEST(NodeLayout, OffsetsSizeAndPivotChangesKeepTheirMeaning) {
  Node parent("Parent");
  parent.Place({0, 0}, {0, 0}, {0, 0}, {400, 200});
  Node& n = parent.Add<Node>("N");
  n.FillParent(10, 20, 30, 40);
  ExpectRect(RectInParent(n), 10, 20, 360, 140, "FillParent insets");
  EXPECT_EQ(n.OffsetMin(), (Vec2{10, 20}));
  EXPECT_EQ(n.OffsetMax(), (Vec2{-30, -40}));

  // SetSize keeps the anchors: a stretched node gets a negative... no, exact size.
  n.SetSize({100, 50});
  EXPECT_NEAR(n.Size().x, 100, 1e-3);
  EXPECT_NEAR(n.Size().y, 50, 1e-3);

  // Moving the pivot while shifting the position by size x (old - new) keeps
  // the rectangle in place (what the app's SetPivot does).
  Node& m = parent.Add<Node>("M");
  m.Place({0.5f, 0.5f}, {0.5f, 0.5f}, {30, 10}, {80, 40});
  const Rect before = RectInParent(m);
  const Vec2 oldPivot = m.Pivot(), newPivot{0, 1};
  m.SetPivot(newPivot);
  m.SetAnchoredPosition(m.AnchoredPosition() + m.Size().Scale(newPivot - oldPivot));
  ExpectRect(RectInParent(m), before.x, before.y, before.width, before.height, "pivot change");
}

TEST(NodeLayout, ScaleRotationAndCardFlipTransformAboutThePivot) {
  Node root("Root");
  root.Place({0, 0}, {0, 0}, {0, 0}, {400, 200});
  Node& n = root.Add<Node>("N");
  n.Place({0, 0}, {0.5f, 0.5f}, {100, 100}, {40, 20});  // pivot (its centre) at (100, 100)
  n.SetLocalScale({2, 2});
  Vec2 c[4];
  n.GetWorldCorners(c);
  EXPECT_NEAR(c[0].x, 60, 1e-3);
  EXPECT_NEAR(c[0].y, 80, 1e-3);
  EXPECT_NEAR(c[2].x, 140, 1e-3);

  n.SetLocalScale({1, 1});
  n.SetRotation(90);  // counter-clockwise: the right edge points up
  const Vec2 right = n.TransformPoint({20, 0});
  EXPECT_NEAR(right.x, 100, 1e-3);
  EXPECT_NEAR(right.y, 120, 1e-3);

  n.SetRotation(0);
  n.SetRotationY(60);  // squashed to cos 60 = half its width
  EXPECT_NEAR(n.TransformPoint({20, 0}).x, 110, 1e-3);
  n.SetRotationY(180);  // the back: mirrored
  EXPECT_NEAR(n.TransformPoint({20, 0}).x, 80, 1e-3);
}

TEST(NodeConversions, ScreenWorldAndLocalRoundTrip) {
  Screen screen(540, 1200);  // wider than 9:16 relative... letterboxed top and bottom
  Camera camera(&screen);
  Canvas canvas("Canvas", &camera);
  EXPECT_NEAR(screen.Viewport().height, 960, 1e-3);
  EXPECT_NEAR(screen.Viewport().y, 120, 1e-3);
  Node& n = canvas.Add<Node>("N");
  n.Place({0, 1}, {0, 1}, {100, -200}, {200, 100});  // top-left area of the canvas
  n.SetLocalScale({0.5f, 0.5f});

  // The node's pivot: canvas top-left is world (-540, 960); +100, -200.
  EXPECT_NEAR(n.WorldPosition().x, -440, 1e-3);
  EXPECT_NEAR(n.WorldPosition().y, 760, 1e-3);
  // On screen: half scale (540 px for 1080 units), letterbox bar of 120 px.
  const Vec2 s = n.LocalToScreen({0, 0});
  EXPECT_NEAR(s.x, 50, 1e-3);
  EXPECT_NEAR(s.y, 120 + 0.5f * (1920 - 200), 1e-3);

  Vec2 local;
  ASSERT_TRUE(n.ScreenToLocal(s + Vec2{10, 5}, &local));
  EXPECT_NEAR(local.x, 40, 1e-3);  // 10 px = 20 units, at node scale 0.5 = 40 local
  EXPECT_NEAR(local.y, 20, 1e-3);

  // A collapsed node cannot convert.
  n.SetLocalScale({0, 1});
  EXPECT_FALSE(n.ScreenToLocal(s, &local));

  // A node outside any canvas has no camera.
  Node loose("Loose");
  EXPECT_FALSE(loose.ScreenToLocal({0, 0}, &local));
}

TEST(NodeTree, FindReparentOrderAndDeferredDestroy) {
  Node root("Root");
  Node& panel = root.Add<Node>("Panel");
  Node& button = panel.Add<Node>("Button");
  panel.Add<Node>("Label");
  EXPECT_EQ(root.Find("Panel/Button"), &button);
  EXPECT_EQ(root.Find("Panel/Missing"), nullptr);
  EXPECT_EQ(root.Find(""), nullptr);
  EXPECT_EQ(button.Path(), "Root/Panel/Button");

  button.SetSiblingIndex(5);
  EXPECT_EQ(button.SiblingIndex(), 1);
  button.SetAsFirstSibling();
  EXPECT_EQ(panel.Child(0), &button);

  // Reparenting keeps the world position and refuses cycles.
  panel.Place({0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {300, 300});
  button.Place({0.5f, 0.5f}, {0.5f, 0.5f}, {10, 10}, {50, 50});
  const Vec2 world = button.WorldPosition();
  ASSERT_TRUE(button.SetParent(&root));
  EXPECT_NEAR(button.WorldPosition().x, world.x, 1e-3);
  EXPECT_NEAR(button.WorldPosition().y, world.y, 1e-3);
  EXPECT_FALSE(panel.SetParent(panel.Child(0)));
  EXPECT_FALSE(root.SetParent(&panel));

  std::vector<const Node*> destroyed;
  auto id = Node::Destroyed().Connect([&](const Node* n) { destroyed.push_back(n); });
  Node* label = panel.Find("Label");
  panel.Destroy();
  label->Destroy();  // inside a pending subtree: goes with it
  EXPECT_FALSE(label->ActiveInHierarchy());
  EXPECT_TRUE(destroyed.empty());
  Node::FlushDestroyed();
  Node::Destroyed().Disconnect(id);
  EXPECT_EQ(destroyed.size(), 2u);
  EXPECT_EQ(root.Find("Panel"), nullptr);
  EXPECT_EQ(root.ChildCount(), 1u);
}
