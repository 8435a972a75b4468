#include <gtest/gtest.h>

#include <SDL2/SDL_keycode.h>

#include "engine/runtime/input.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/controls.h"

using namespace engine;

namespace {

// A headless runtime on the virtual clock, with helpers that act as a finger.
struct App {
  std::unique_ptr<Runtime> rt;
  Canvas* canvas = nullptr;
  App() {
    RuntimeConfig cfg;
    cfg.fast = true;
    cfg.render = false;
    std::string error;
    rt = Runtime::Create(cfg, &error);
    EXPECT_TRUE(rt) << error;
    canvas = &rt->CreateCanvas("Canvas");
  }
  Vec2 PhysicalOf(const Node& n, Vec2 local = {}) const { return rt->WorldToPhysical(n.TransformPoint(local)); }
  void Tap(const Node& n) {
    const Vec2 p = PhysicalOf(n, n.LocalRect().Center());
    Input::Inject(InputEvent::Down(p, 0));
    Input::Inject(InputEvent::Up(p, 0));
    rt->Step();
  }
  void Type(const std::string& s) {
    Input::Inject(InputEvent::Typed(s));
    rt->Step();
  }
  void Key(int key) {
    Input::Inject(InputEvent::Key(key, true));
    Input::Inject(InputEvent::Key(key, false));
    rt->Step();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) rt->Step();
  }
};

}  // namespace

TEST(InputField, TypingEditsAndEnterOrLosingFocusEndsTheEdit) {
  App app;
  InputField& field = controls::TextField(*app.canvas, "Name", "Dein Name");
  field.Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 300}, {800, 130});
  auto& elsewhere = app.canvas->Add<Image>("Elsewhere");
  elsewhere.Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, -400}, {400, 200});
  field.SetCharacterLimit(8);
  std::vector<std::string> ended, changed;
  field.onEndEdit.Connect([&](const std::string& s) { ended.push_back(s); });
  field.onValueChanged.Connect([&](const std::string& s) { changed.push_back(s); });

  app.Type("ignored");  // not focused yet
  EXPECT_EQ(field.GetText(), "");
  app.Tap(field);
  ASSERT_TRUE(field.IsFocused());
  app.Type("Jürgen");
  app.Key(SDLK_BACKSPACE);
  app.Type("n Müller");  // cut at the limit of 8 characters
  EXPECT_EQ(field.GetText(), "Jürgen M");
  EXPECT_EQ(field.TextComponent()->GetText(), "Jürgen M");
  EXPECT_FALSE(field.Placeholder()->ActiveSelf());
  app.Key(SDLK_RETURN);
  EXPECT_FALSE(field.IsFocused());
  EXPECT_EQ(ended, (std::vector<std::string>{"Jürgen M"}));
  EXPECT_EQ(changed, (std::vector<std::string>{"Jürgen", "Jürge", "Jürgen M"}));
  app.Type("x");
  EXPECT_EQ(field.GetText(), "Jürgen M");

  // Tapping elsewhere ends the edit too; the caret moves with Home and the
  // text goes in where it stands.
  app.Tap(field);
  app.Key(SDLK_HOME);
  app.Key(SDLK_DELETE);
  app.Type("B");
  EXPECT_EQ(field.GetText(), "Bürgen M");
  app.Tap(elsewhere);
  EXPECT_FALSE(field.IsFocused());
  EXPECT_EQ(ended.back(), "Bürgen M");

  // Escape restores what was there before the edit.
  app.Tap(field);
  app.Key(SDLK_BACKSPACE);
  app.Key(SDLK_ESCAPE);
  EXPECT_EQ(field.GetText(), "Bürgen M");
  EXPECT_EQ(ended.size(), 3u);
}

TEST(InputField, PasswordIsMaskedAndNumbersAcceptOnlyDigits) {
  App app;
  InputField& pw = controls::TextField(*app.canvas, "Password", "Passwort");
  pw.SetContentType(ContentType::Password);
  pw.ActivateInputField();
  app.Type("geheim");
  EXPECT_EQ(pw.GetText(), "geheim");
  EXPECT_EQ(pw.TextComponent()->GetText(), "••••••");
  pw.DeactivateInputField();
  InputField& age = controls::TextField(*app.canvas, "Year", "Jahr");
  age.SetContentType(ContentType::IntegerNumber);
  age.ActivateInputField();
  EXPECT_FALSE(pw.IsFocused());
  app.Type("-19a8\n4");
  EXPECT_EQ(age.GetText(), "-1984");
}

TEST(ScrollView, FlickGlidesAndSettlesAndAnOverpullSpringsBack) {
  App app;
  ScrollView& list = controls::VerticalList(*app.canvas, "List");
  list.Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {800, 700});
  for (int i = 0; i < 30; ++i) list.Content()->Add<Image>("Item").Layout().preferredHeight = 100;
  app.Frames(2);  // layout: the content is 30 x 100 + spacing tall
  Node& content = *list.Content();
  const float start = content.AnchoredPosition().y;

  // A quick upward flick: four moves of 60 points, one per frame.
  Vec2 p = app.PhysicalOf(list);
  Input::Inject(InputEvent::Down(p, 0));
  app.rt->Step();
  for (int i = 0; i < 4; ++i) {
    p.y -= 60;
    Input::Inject(InputEvent::Move(p, 0));
    app.rt->Step();
  }
  Input::Inject(InputEvent::Up(p, 0));
  app.rt->Step();
  const float released = content.AnchoredPosition().y;
  // Followed the finger from where the drag began (after the first move),
  // plus the glide of the release frame.
  EXPECT_GT(released - start, 180);
  EXPECT_LT(released - start, 240);
  EXPECT_GT(list.Velocity().y, 1000);
  app.Frames(20);
  const float gliding = content.AnchoredPosition().y;
  EXPECT_GT(gliding, released + 100);  // still moving on
  app.Frames(240);
  EXPECT_EQ(list.Velocity().y, 0);  // settled
  const float settled = content.AnchoredPosition().y;
  app.Frames(10);
  EXPECT_EQ(content.AnchoredPosition().y, settled);

  // Pull the top down past its edge and let go: it springs back to the edge.
  list.SetVerticalNormalizedPosition(1);
  app.Frames(1);
  const float top = content.AnchoredPosition().y;
  p = app.PhysicalOf(list);
  Input::Inject(InputEvent::Down(p, 0));
  app.rt->Step();
  for (int i = 0; i < 5; ++i) {
    p.y += 80;  // downwards on the device: content moves down past its top
    Input::Inject(InputEvent::Move(p, 0));
    app.rt->Step();
  }
  const float pulled = content.AnchoredPosition().y;
  EXPECT_LT(pulled, top - 100);
  EXPECT_GT(pulled, top - 390);  // resistance: less than the finger moved
  Input::Inject(InputEvent::Up(p, 0));
  app.rt->Step();
  app.Frames(60);
  EXPECT_NEAR(content.AnchoredPosition().y, top, 0.5f);
  EXPECT_NEAR(list.NormalizedPosition().y, 1, 1e-3);
}

TEST(ScrollView, PinchZoomScalesAboutTheFingersWithinLimits) {
  App app;
  auto& view = app.canvas->Add<ScrollView>("Map");
  view.FillParent();
  view.movementType = MovementType::Unrestricted;
  view.zoomEnabled = true;
  view.minScale = 0.5f;
  view.maxScale = 3;
  auto& map = view.Add<Image>("MapImage");
  map.Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {2000, 1000});
  view.SetContent(&map);
  int ups = 0;
  view.onPointerUp.Connect([&](PointerEvent&) { ++ups; });
  app.Frames(1);

  const Vec2 c = app.PhysicalOf(view);
  const Vec2 target = c + Vec2{100, 0};  // the map point under the fingers' midpoint
  Vec2 underBefore;
  ASSERT_TRUE(map.InverseTransformPoint(map.Parent()->TransformPoint({100, 0}), &underBefore));
  Input::Inject(InputEvent::Down(target - Vec2{100, 0}, 0));
  Input::Inject(InputEvent::Down(target + Vec2{100, 0}, 1));
  app.rt->Step();
  for (int i = 1; i <= 5; ++i) {  // spread to 400 points apart: twice the distance
    Input::Inject(InputEvent::Move(target - Vec2{100.0f + 20 * i, 0}, 0));
    Input::Inject(InputEvent::Move(target + Vec2{100.0f + 20 * i, 0}, 1));
    app.rt->Step();
  }
  EXPECT_NEAR(view.ContentScale(), 2, 0.02f);
  Vec2 underAfter;
  ASSERT_TRUE(map.InverseTransformPoint(map.Parent()->TransformPoint({100, 0}), &underAfter));
  EXPECT_NEAR(underAfter.x, underBefore.x, 1);  // the same map point stays between the fingers
  for (int i = 1; i <= 20; ++i) {  // much further: stops at maxScale
    Input::Inject(InputEvent::Move(target - Vec2{200.0f + 40 * i, 0}, 0));
    Input::Inject(InputEvent::Move(target + Vec2{200.0f + 40 * i, 0}, 1));
    app.rt->Step();
  }
  EXPECT_FLOAT_EQ(view.ContentScale(), 3);
  Input::Inject(InputEvent::Up(target, 0));
  Input::Inject(InputEvent::Up(target, 1));
  app.rt->Step();
  EXPECT_EQ(ups, 2);
  EXPECT_FALSE(view.IsZooming());
}

TEST(LayoutGroups, ChildrenAreStackedHonouringTheirScale) {
  Node root("Root");
  root.SetSizeDelta({0, 0});  // world origin = the root's corner
  auto& row = root.Add<HorizontalLayoutGroup>("Row");
  row.Place({0, 0}, {0, 0}, {0, 0}, {1000, 200});
  row.padding = {10, 10, 20, 20};
  row.spacing = 5;
  row.childScaleWidth = true;
  row.childScaleHeight = true;
  row.childAlignment = TextAlign::MiddleLeft;
  Node& a = row.Add<Node>("A");
  a.SetSize({100, 100});
  Node& b = row.Add<Node>("B");
  b.SetSize({100, 100});
  b.SetLocalScale({0.5f, 0.5f});
  Node& c = row.Add<Node>("C");
  c.SetSize({200, 40});
  row.Apply();
  auto left = [&](Node& n) {
    Vec2 corners[4];
    n.GetWorldCorners(corners);
    return corners[0];
  };
  EXPECT_NEAR(left(a).x, 10, 1e-3);
  EXPECT_NEAR(left(b).x, 10 + 100 + 5, 1e-3);
  EXPECT_NEAR(left(c).x, 10 + 100 + 5 + 50 + 5, 1e-3);  // B takes half its width
  // Middle alignment across: centred in the 200-unit height.
  EXPECT_NEAR(left(a).y, 50, 1e-3);
  EXPECT_NEAR(left(b).y, 75, 1e-3);
  EXPECT_NEAR(left(c).y, 80, 1e-3);

  // Without honouring scale the scaled child keeps its full slot.
  row.childScaleWidth = false;
  row.Apply();
  EXPECT_NEAR(left(c).x, 10 + 100 + 5 + 100 + 5, 1e-3);

  // A column that controls widths, expands, and fits its height to the items.
  auto& col = root.Add<VerticalLayoutGroup>("Column");
  col.Place({0, 1}, {0, 1}, {0, 0}, {300, 10});
  col.childControlWidth = true;
  col.childControlHeight = true;  // heights from the items' layout hints
  col.childForceExpandWidth = true;
  col.fitHeight = true;
  col.spacing = 10;
  for (int i = 0; i < 3; ++i) col.Add<Node>("Item").Layout().preferredHeight = 50;
  col.Child(1)->SetActive(false);  // inactive children take no room
  col.Apply();
  EXPECT_NEAR(col.Size().y, 50 + 10 + 50, 1e-3);
  EXPECT_NEAR(col.Child(2)->Size().x, 300, 1e-3);
  EXPECT_NEAR(col.Child(2)->TransformPoint({0, 0}).y, -(50 + 10) - 25, 1e-3);  // its centre, below the first
}

TEST(Toggles, GroupKeepsOneOnAndSliderFollowsTheFinger) {
  App app;
  auto& group = app.canvas->Add<ToggleGroup>("Group");
  group.FillParent();
  Toggle* t[3];
  for (int i = 0; i < 3; ++i) {
    t[i] = &controls::Checkbox(group, "Option" + std::to_string(i), "Option");
    t[i]->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 400.0f - 150 * i}, {700, 110});
    t[i]->SetGroup(&group);
  }
  t[0]->SetIsOn(true);
  app.Tap(*t[2]);
  EXPECT_FALSE(t[0]->IsOn());
  EXPECT_TRUE(t[2]->IsOn());
  EXPECT_TRUE(t[2]->Checkmark()->ActiveSelf());
  EXPECT_FALSE(t[0]->Checkmark()->ActiveSelf());
  app.Tap(*t[2]);  // the one that is on stays on
  EXPECT_TRUE(t[2]->IsOn());
  group.allowSwitchOff = true;
  app.Tap(*t[2]);
  EXPECT_FALSE(group.AnyTogglesOn());

  Slider& s = controls::HorizontalSlider(*app.canvas, "Slider");
  s.Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, -400}, {700, 90});
  s.SetRange(0, 10);
  s.SetWholeNumbers(true);
  std::vector<float> values;
  s.onValueChanged.Connect([&](float v) { values.push_back(v); });
  Node& track = *s.Find("Track");
  const Rect r = track.LocalRect();
  // Press at 30 % of the track, drag to its far end and beyond.
  Vec2 p = app.PhysicalOf(track, {r.x + r.width * 0.3f, 0});
  Input::Inject(InputEvent::Down(p, 0));
  app.rt->Step();
  EXPECT_EQ(s.Value(), 3);
  Input::Inject(InputEvent::Move(app.PhysicalOf(track, {r.x + r.width * 1.2f, 0}), 0));
  Input::Inject(InputEvent::Up(app.PhysicalOf(track, {r.x + r.width * 1.2f, 0}), 0));
  app.rt->Step();
  EXPECT_EQ(s.Value(), 10);
  EXPECT_EQ(values, (std::vector<float>{3, 10}));
  EXPECT_FLOAT_EQ(s.HandleRect()->AnchorMin().x, 1);
}
