// Drawing only what changed must give the very pixels of drawing everything:
// after every frame of a scripted sequence of changes the frame the loop
// drew by damaged rectangles is compared with the whole frame drawn anew.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/tweens.h"
#include "engine/core/time.h"
#include "engine/device/device_screen.h"
#include "engine/render/painter.h"
#include "engine/render/shapes.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/image.h"
#include "engine/ui/mask.h"
#include "engine/ui/node_tweens.h"
#include "engine/ui/particle_burst.h"
#include "engine/ui/text.h"
#include "engine/ui/view.h"

using namespace engine;

namespace {

// The screen the script changes: a bit of everything that draws.
struct Board {
  // Plain pointers into the node trees, set by the constructor and used by the script. A step that
  // destroys a node leaves its pointer stale: badge must not be used after the step that removes
  // it.
  Canvas* canvas = nullptr;
  Canvas* overlay = nullptr;
  Image* panel = nullptr;
  Image* card = nullptr;
  Image* badge = nullptr;
  Image* spinner = nullptr;
  Image* inside = nullptr;
  Image* masked = nullptr;
  Image* slider = nullptr;  // small, moved across others to cut them
  Image* mapDot = nullptr;
  Text* label = nullptr;
  ParticleBurst* burst = nullptr;
  std::unique_ptr<Node> map;  // drawn by three views, as a wrapped world map is

  static Image& Box(Node& parent, const char* name, Vec2 at, Vec2 size, std::uint32_t rgb) {
    auto& img = parent.Add<Image>(name);
    img.Place({0.5f, 0.5f}, {0.5f, 0.5f}, at, size);
    img.SetColor(Color::Hex(rgb));
    return img;
  }

  Runtime& rt;
  // The views hold the bare pointer from map.get(). Members are destroyed only after this body has
  // run, so the map is still alive while the canvas with its views goes away.
  ~Board() {
    rt.DestroyCanvas(canvas);  // before the map its views draw
    rt.DestroyCanvas(overlay);
  }

  explicit Board(Runtime& runtime) : rt(runtime) {
    canvas = &rt.CreateCanvas("Board");
    auto& back = canvas->Add<Image>("Back");
    back.FillParent();
    back.SetColor(Color::Hex(0xF6EBDD));

    panel = &Box(*canvas, "Panel", {0, 420}, {760, 520}, 0xFFFFFF);
    panel->SetSprite(Shapes::RoundedRect(40));
    panel->SetType(ImageType::Sliced);
    // The shadow is offset and blurred, so it paints outside the panel's own rectangle. Redrawing
    // the panel has to cover that margin too, or old shadow pixels stay behind.
    panel->SetShadow({.color = Color{0, 0, 0, 0.35f}, .offset = {0, -14}, .blur = 22, .radius = 40});
    label = &panel->Add<Text>("Label");
    label->Place({0.5f, 1}, {0.5f, 1}, {0, -30}, {680, 120});
    label->SetFontSize(56);
    label->SetAlignment(TextAlign::UpperCenter);
    label->SetText("Grüße aus Köln");
    card = &Box(*panel, "Card", {-160, -60}, {220, 160}, 0xD55E00);
    card->SetSprite(Shapes::RoundedRect(24));
    card->SetType(ImageType::Sliced);
    badge = &Box(*card, "Badge", {80, 50}, {50, 50}, 0x0072B2);
    badge->SetSprite(Shapes::Disc(50));
    badge->SetType(ImageType::Sliced);
    Box(*panel, "Other", {120, -90}, {260, 140}, 0x009E73);

    spinner = &Box(*canvas, "Spinner", {-300, -120}, {160, 160}, 0xF0E442);
    spinner->SetSprite(Shapes::RoundedRect(30));
    spinner->SetType(ImageType::Sliced);
    spinner->SetRotation(20);

    // The clip is 300 by 220 around its centre. When the script moves the inner box to (130, 70),
    // its right edge lies at 130 + 90 = 220 and its top at 70 + 60 = 130, past the clip's 150 and
    // 110, so only part of it may show.
    auto& clip = Box(*canvas, "Clip", {220, -120}, {300, 220}, 0x3A2B22);
    clip.SetClipChildren(true);
    inside = &Box(clip, "Inside", {0, 0}, {180, 120}, 0xE69F00);

    auto& mask = canvas->Add<Mask>("Mask");
    mask.Place({0.5f, 0.5f}, {0.5f, 0.5f}, {-250, -460}, {260, 260});
    mask.SetSprite(Shapes::Disc(260));
    mask.SetType(ImageType::Sliced);
    mask.SetShowMaskGraphic(false);
    masked = &Box(mask, "Masked", {40, 30}, {300, 120}, 0xCC79A7);

    map = std::make_unique<Node>("Map");
    map->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 120});
    Box(*map, "Land", {0, 0}, {200, 120}, 0x56B4E9);
    mapDot = &Box(*map, "Dot", {-40, 10}, {30, 30}, 0xD55E00);
    auto& strip = Box(*canvas, "Strip", {200, -470}, {480, 140}, 0xFFFFFF);
    // The map is 200 units wide, so offsets of -200, 0 and 200 put three copies edge to edge.
    // Together they span 600 units and cover the strip's 480. One change in the map must therefore
    // redraw several places on the screen.
    for (int i = -1; i <= 1; ++i) {
      auto& v = strip.Add<View>("View" + std::to_string(i + 1));
      v.FillParent();
      v.SetSource(map.get());
      v.SetOffset({200.0f * static_cast<float>(i), 0});
    }

    burst = &canvas->Add<ParticleBurst>("Burst");
    burst->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, -760}, {10, 10});

    slider = &Box(*canvas, "Slider", {-40, 480}, {24, 24}, 0x000000);
    slider->SetColorAlpha(0.5f);

    overlay = &rt.CreateCanvas("Overlay", 5);
    auto& veil = Box(*overlay, "Veil", {300, 700}, {300, 300}, 0x000000);
    veil.SetColorAlpha(0.4f);
  }
};

// One entry of the script: change runs once, then the loop draws and compares the given number of
// frames. Tweened changes ask for several frames so that the states in between are compared too.
struct Step {
  const char* name;
  std::function<void(Runtime&, Board&)> change;
  int frames;
  bool small;  // expected to redraw well under half of the frame
};

// The script: each change, then the frames it takes.
const std::vector<Step>& Script() {
  // The order matters, because each step starts from what the earlier ones left behind. The badge
  // is recoloured before it is destroyed, the inner box is moved within its clip before it gets a
  // new parent, and the overlay fades before its canvas goes. A new step may only use nodes that
  // still exist at its place in the list.
  static const std::vector<Step> steps = {
      {"first frame", [](Runtime&, Board&) {}, 1, false},
      {"a fade over frames", [](Runtime&, Board& b) { DoFade(*b.card, 0.3f, 0.2).SetEase(Ease::Linear); }, 14, true},
      {"a move by a fraction of a pixel", [](Runtime&, Board& b) { b.card->SetAnchoredPosition({-121.3f, -73.7f}); }, 1, true},
      {"a text grows", [](Runtime&, Board& b) { b.label->SetText("Längerer Text – ganz neu und breit"); }, 1, true},
      {"a colour", [](Runtime&, Board& b) { b.badge->SetColor(Color::Hex(0x009E73)); }, 1, true},
      {"a rotation over frames", [](Runtime&, Board& b) { DoRotate(*b.spinner, 33, 0.1).SetEase(Ease::Linear); }, 8, true},
      {"a child moves half out of its clip", [](Runtime&, Board& b) { b.inside->SetAnchoredPosition({130, 70}); }, 1, true},
      {"a masked child moves", [](Runtime&, Board& b) { b.masked->SetAnchoredPosition({-60, -40}); }, 1, true},
      {"a node goes to the top of its siblings", [](Runtime&, Board& b) { b.card->SetAsLastSibling(); }, 1, true},
      {"a small box crosses a text", [](Runtime&, Board& b) { b.slider->SetAnchoredPosition({13.5f, 470.3f}); }, 1, true},
      {"a small box crosses a turned picture",
       [](Runtime&, Board& b) { b.slider->SetAnchoredPosition({-290.2f, -100.6f}); }, 1, true},
      {"a node is removed", [](Runtime&, Board& b) { b.badge->Destroy(); }, 2, true},
      {"a node is taken out of the tree", [](Runtime&, Board& b) { b.masked->Detach(); }, 1, true},
      {"a node moves to another parent", [](Runtime&, Board& b) { b.inside->SetParent(b.canvas); }, 1, true},
      {"a node hides and shows", [](Runtime&, Board& b) { b.card->SetActive(false); }, 1, true},
      {"", [](Runtime&, Board& b) { b.card->SetActive(true); }, 1, true},
      {"the source of three views changes", [](Runtime&, Board& b) { b.mapDot->SetAnchoredPosition({55, -20}); }, 1, true},
      {"particles fly", [](Runtime&, Board& b) { b.burst->Play(); }, 20, false},
      {"a panel turns by 180 degrees", [](Runtime&, Board& b) { b.panel->SetRotation(180); }, 1, false},
      {"the overlay canvas fades", [](Runtime&, Board& b) { b.overlay->SetAlpha(0.5f); }, 1, true},
      {"the screen turns upside down",
       [](Runtime&, Board&) { DeviceScreen::SetOrientation(ScreenOrientation::PortraitUpsideDown); }, 1, false},
      {"a move on the turned screen", [](Runtime&, Board& b) { b.spinner->SetAnchoredPosition({-280.5f, -100.25f}); }, 1, true},
      {"the screen turns back", [](Runtime&, Board&) { DeviceScreen::SetOrientation(ScreenOrientation::Portrait); }, 1, false},
      {"the camera moves", [](Runtime& rt, Board&) { rt.MainCamera().SetPosition({12.5f, -7}); }, 1, false},
      {"a canvas is destroyed", [](Runtime& rt, Board& b) { rt.DestroyCanvas(b.overlay); }, 1, true},
  };
  return steps;
}

// "" when both hold the same pixels, else the first that differs.
std::string FirstDifference(const Bitmap& expected, const Bitmap& actual) {
  // Only the size of the expected bitmap is walked, so the other one must be at least as large.
  // Both callers compare bitmaps of equal size.
  for (int y = 0; y < expected.Height(); ++y)
    for (int x = 0; x < expected.Width(); ++x)
      if (expected.At(x, y) != actual.At(x, y)) {
        char text[96];
        std::snprintf(text, sizeof text, "pixel (%d, %d): %08x instead of %08x", x, y, actual.At(x, y), expected.At(x, y));
        return text;
      }
  return "";
}

// The whole frame drawn from scratch, as a frame loop without damage
// tracking draws it: the clear colour, then every canvas in the plain pass.
void DrawEverything(Bitmap* out, const Bitmap& like, const Color& clear) {
  // The same bitmap is used again for every frame, so the fill has to wipe the previous picture
  // before the canvases are drawn over it.
  out->Resize(like.Width(), like.Height());
  out->Fill(PremultipliedArgb(clear.WithAlpha(1)));
  Painter painter(out);
  for (Canvas* c : Canvas::All()) c->RenderCanvas(painter);
}

}  // namespace

// After each step the loop draws its frame from the damaged rectangles, then the same canvases are
// drawn whole into a second bitmap and both are compared. A change that reports too small an area
// leaves old pixels in the loop's frame, and these show up as the first difference.
TEST(Redraw, DrawingWhatChangedGivesThePixelsOfDrawingEverything) {
  Time::Reset();
  DeviceScreen::SetOrientation(ScreenOrientation::Portrait);
  RuntimeConfig cfg;
  cfg.fast = true;
  cfg.width = 540;  // half size: edges fall between pixels
  cfg.height = 960;
  std::string error;
  auto rt = Runtime::Create(cfg, &error);
  ASSERT_TRUE(rt) << error;
  const long long frameArea = 540LL * 960;
  Bitmap everything;
  {
    // The board lives in an inner block because its destructor calls the runtime to destroy the
    // canvases, so it must end before the runtime does.
    Board board(*rt);
    std::string name;
    for (const Step& step : Script()) {
      // A step with an empty name belongs to the one before it and keeps that name in the failure
      // trace.
      if (*step.name) name = step.name;
      step.change(*rt, board);
      for (int i = 0; i < step.frames; ++i) {
        SCOPED_TRACE(name + " (frame " + std::to_string(i + 1) + ")");
        const std::uint64_t drawnBefore = rt->Stats().drawn;
        rt->Step();
        const Bitmap& frame = rt->GetDisplay().Frame();
        DrawEverything(&everything, frame, cfg.clearColor);
        // Stops at the first bad frame, since stale pixels would make the following frames fail as
        // well.
        ASSERT_EQ(FirstDifference(everything, frame), "");
        // The first frame of a small change is drawn as a small part.
        if (step.small && i == 0) {
          EXPECT_GT(rt->Stats().drawn, drawnBefore);
          // The frame has 540 * 960 = 518400 pixels, so a small change must redraw fewer than
          // 259200. Only the first frame after the change is measured; later frames of the step
          // are compared by pixels alone.
          EXPECT_LT(rt->Stats().lastDrawnPixels, frameArea / 2);
        }
      }
    }
  }
  rt->Step();
  // Tweens and the screen orientation are reached through static calls and outlive this runtime,
  // so they are reset here for the tests that run afterwards.
  Tweens::KillAll();
  DeviceScreen::SetOrientation(ScreenOrientation::Portrait);
}

TEST(Redraw, AFrameWithoutChangesDrawsNothingAndASetterWithTheSameValueChangesNothing) {
  Time::Reset();
  RuntimeConfig cfg;
  cfg.fast = true;
  cfg.width = 540;
  cfg.height = 960;
  std::string error;
  auto rt = Runtime::Create(cfg, &error);
  ASSERT_TRUE(rt) << error;
  {
    Board board(*rt);
    rt->Step();
    // Read after the first frame, which has to draw the new board. From here on the count may only
    // rise when something visible changes.
    const std::uint64_t drawn = rt->Stats().drawn;
    rt->Step();
    EXPECT_EQ(rt->Stats().drawn, drawn);
    // What layout groups and per-frame followers do every frame.
    board.card->SetAnchoredPosition(board.card->AnchoredPosition());
    board.label->SetText(board.label->GetText());
    board.badge->SetColor(board.badge->GetColor());
    board.spinner->SetLocalScale(board.spinner->LocalScale());
    rt->Step();
    EXPECT_EQ(rt->Stats().drawn, drawn);
    // The counter-check: the badge was 0x0072B2, so black is a real change and must cost exactly
    // one drawn frame. Without it, a counter that never moves would pass the checks above.
    board.badge->SetColor(Color::Hex(0x000000));
    rt->Step();
    EXPECT_EQ(rt->Stats().drawn, drawn + 1);
  }
  rt->Step();
}

// Underneath: the rasteriser gives every pixel the same value whatever clip
// it is drawn through, so a picture drawn tile by tile is the picture.
TEST(Redraw, APictureDrawnTileByTileIsThePictureDrawnWhole) {
  // Noise makes neighbouring pixels differ, so sampling that shifts by even one pixel between
  // tiles becomes visible. The fixed seed gives the same picture on every run.
  auto noise = std::make_shared<Bitmap>(64, 48);
  std::uint32_t seed = 12345;
  for (int y = 0; y < noise->Height(); ++y)
    for (int x = 0; x < noise->Width(); ++x) {
      seed = seed * 1664525u + 1013904223u;
      // The shift drops the low bits, which vary least in this kind of generator, and leaves 24
      // bits of colour. The top byte stays FF, so the picture is opaque.
      noise->Row(y)[x] = 0xFF000000u | (seed >> 8);
    }
  const Sprite picture = Sprite::FromBitmap(noise);
  struct Case {
    const char* what;
    Affine2 transform;  // local canvas units to pixels
    std::function<void(Painter&)> draw;
  };
  // Canvas y points up and pixel y points down: y becomes 300 - y, so the picture at y 50 to 98
  // lands on pixel rows 202 to 250.
  const Affine2 flipY{1, 0, 0, -1, 0, 300};
  // Applied from right to left: turn by 27 degrees around the origin, move to (150, 150), then
  // flip. The shapes drawn with it are centred on the origin, so they end up in the middle of the
  // bitmap.
  const Affine2 turned = flipY * Affine2::Translation({150, 150}) * Affine2::Rotation(27);
  const Case cases[] = {
      {"a rectangle at fractions of a pixel", flipY,
       [](Painter& p) { p.FillRect({20.3f, 40.6f, 170.45f, 90.2f}, Color{0.2f, 0.5f, 0.9f, 0.7f}); }},
      {"a picture at its own size", flipY, [&](Painter& p) { p.DrawSprite(picture, {30, 50, 64, 48}, Color{1, 1, 1, 1}); }},
      {"a picture at nearly its own size", flipY,
       [&](Painter& p) { p.DrawSprite(picture, {30.49f, 50, 64.05f, 47.97f}, Color{1, 1, 1, 1}); }},
      {"a picture at its own size, mirrored", Affine2{-1, 0, 0, -1, 250, 300},
       [&](Painter& p) { p.DrawSprite(picture, {30, 50, 64, 48}, Color{1, 1, 1, 0.8f}); }},
      {"a stretched picture", flipY, [&](Painter& p) { p.DrawSprite(picture, {10.5f, 20.25f, 230, 170}, Color{1, 1, 1, 1}); }},
      {"a turned picture", turned, [&](Painter& p) { p.DrawSprite(picture, {-80, -60, 160, 120}, Color{1, 1, 1, 1}); }},
      {"a turned rectangle", turned, [](Painter& p) { p.FillRect({-70, -50, 140, 100}, Color{0.9f, 0.3f, 0.1f, 0.6f}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both bitmaps start with the same opaque colour because some cases blend with what lies
    // below. A pixel drawn by two tiles would be blended twice and differ from the whole picture.
    Bitmap whole(300, 300), tiled(300, 300);
    whole.Fill(0xFF204060u);
    tiled.Fill(0xFF204060u);
    Painter p(&whole);
    p.SetTransform(c.transform);
    c.draw(p);
    // Neither 37 nor 23 divides 300, so there are 9 columns and 14 rows, and the last ones start
    // at 296 and 299 and reach past the bitmap. The clip must cope with that overhang.
    for (int ty = 0; ty < 300; ty += 23)
      for (int tx = 0; tx < 300; tx += 37) {
        Painter t(&tiled);
        t.PushClipPhysical({tx, ty, 37, 23});
        t.SetTransform(c.transform);
        c.draw(t);
      }
    EXPECT_EQ(FirstDifference(whole, tiled), "");
  }
}

// The damage collects rectangles from all over the frame into a few that
// never overlap and together still hold every pixel that was added.
TEST(Redraw, DamageKeepsEveryAddedPixelInAFewRectanglesThatDoNotOverlap) {
  DamageRegion damage;
  std::vector<IntRect> added;
  std::uint32_t seed = 7;
  // Returns a number from 0 to n - 1 and advances the captured seed, so the rectangles are the
  // same on every run.
  auto next = [&seed](int n) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(n));
  };
  for (int i = 0; i < 300; ++i) {
    // The added 1 keeps width and height between 1 and 120, so no rectangle is empty. Braces
    // evaluate their values from left to right, which keeps the sequence fixed.
    const IntRect r{next(1000), next(1800), 1 + next(120), 1 + next(120)};
    damage.Add(r);
    added.push_back(r);
    ASSERT_LE(damage.Count(), DamageRegion::MAX_RECTS);
    for (int a = 0; a < damage.Count(); ++a)
      for (int b = a + 1; b < damage.Count(); ++b) ASSERT_FALSE(damage[a].Intersects(damage[b])) << "after " << i;
    // All earlier rectangles are checked again after each addition, because merging to stay within
    // the limit could lose an old one.
    for (const IntRect& old : added) {
      long long covered = 0;
      // The damage rectangles were just shown not to overlap, so the shared areas can be summed
      // without counting a pixel twice. If a 100 by 40 rectangle is split into parts of 60 by 40
      // and 40 by 40, the sum is 2400 + 1600 = 4000, its full area.
      for (const IntRect& d : damage) covered += d.Intersect(old).Area();
      ASSERT_EQ(covered, old.Area()) << "after " << i;
    }
  }
  damage.ClipTo({0, 0, 500, 500});
  // A rectangle equals its intersection with the clip only when it lies wholly inside it.
  for (const IntRect& d : damage) EXPECT_TRUE(IntRect({0, 0, 500, 500}).Intersect(d) == d);
}
