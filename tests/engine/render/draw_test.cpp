#include <gtest/gtest.h>

#include "engine/render/shapes.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/image.h"
#include "engine/ui/mask.h"
#include "engine/ui/view.h"

using namespace engine;

namespace {

constexpr std::uint32_t BACK = 0xFF000000u;
constexpr std::uint32_t RED = 0xFFFF0000u;
constexpr std::uint32_t BLUE = 0xFF0000FFu;

// Draws a canvas on a black headless frame of the reference size; world
// (x, y) is pixel (540 + x, 960 - y).
struct Frame {
  std::unique_ptr<Runtime> rt;
  Canvas* canvas;
  Frame() {
    RuntimeConfig cfg;
    cfg.fast = true;
    cfg.clearColor = Color::Hex(0x000000);
    std::string error;
    rt = Runtime::Create(cfg, &error);
    canvas = &rt->CreateCanvas("Canvas");
  }
  Image& Square(Node& parent, Vec2 at, float size, std::uint32_t rgb) {
    auto& img = parent.Add<Image>("Square");
    img.Place({0.5f, 0.5f}, {0.5f, 0.5f}, at, {size, size});
    img.SetColor(Color::Hex(rgb & 0xFFFFFF));
    return img;
  }
  std::uint32_t At(float x, float y) {
    rt->Render();
    return rt->GetDisplay().Frame().At(static_cast<int>(540 + x), static_cast<int>(960 - y));
  }
};

}  // namespace

TEST(Draw, SpriteMaskKeepsChildrenInsideItsShapeOnly) {
  Frame f;
  auto& mask = f.canvas->Add<Mask>("Mask");
  mask.Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400});
  mask.SetSprite(Shapes::Disc(400));
  mask.SetType(ImageType::Sliced);
  mask.SetShowMaskGraphic(false);
  f.Square(mask, {0, 0}, 600, RED);  // larger than the mask
  EXPECT_EQ(f.At(0, 0), RED);
  EXPECT_EQ(f.At(150, 0), RED);
  EXPECT_EQ(f.At(190, 190), BACK);  // inside the rectangle, outside the disc
  EXPECT_EQ(f.At(250, 0), BACK);    // outside the rectangle
}

TEST(Draw, ViewsDrawOneTreeSideBySide) {
  Frame f;
  Node source("Map");
  source.SetSizeDelta({0, 0});
  f.Square(source, {0, 0}, 100, BLUE);
  for (float offset : {-300.0f, 0.0f, 300.0f}) {
    auto& v = f.canvas->Add<View>("View");
    v.Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {800, 400});
    v.SetSource(&source);
    v.SetOffset({offset, 0});
  }
  EXPECT_EQ(f.At(0, 0), BLUE);
  EXPECT_EQ(f.At(-300, 0), BLUE);
  EXPECT_EQ(f.At(300, 20), BLUE);
  EXPECT_EQ(f.At(150, 0), BACK);
  // The views clip: a copy at 450 would lie outside their 800 units.
  source.Child(0)->SetAnchoredPosition({150, 0});
  EXPECT_EQ(f.At(450, 0), BACK);
  EXPECT_EQ(f.At(150, 0), BLUE);
}

TEST(Draw, RadialFillAndRotationCoverTheRightPixels) {
  Frame f;
  Image& pie = f.Square(*f.canvas, {-250, 0}, 300, RED);
  pie.SetType(ImageType::Filled);
  pie.SetFillMethod(FillMethod::Radial360);
  pie.SetFillOrigin(FillOrigin::RadialTop);
  pie.SetFillClockwise(true);
  pie.SetFillAmount(0.25f);  // the quarter from twelve to three o'clock
  EXPECT_EQ(f.At(-250 + 60, 60), RED);
  EXPECT_EQ(f.At(-250 - 60, 60), BACK);
  EXPECT_EQ(f.At(-250 + 60, -60), BACK);
  pie.SetFillAmount(0.75f);
  EXPECT_EQ(f.At(-250 - 60, -60), RED);
  EXPECT_EQ(f.At(-250 - 60, 60), BACK);

  Image& diamond = f.Square(*f.canvas, {250, 0}, 200, BLUE);
  diamond.SetRotation(45);
  EXPECT_EQ(f.At(250, 130), BLUE);     // a corner now points up (141 units)
  EXPECT_EQ(f.At(250 + 95, 95), BACK);  // where the square's corner was
}

// A sliced picture shrunk to nothing (a badge waiting for its show
// animation) must leave no stray pixel at its corner.
TEST(Draw, SlicedPictureScaledToNothingLeavesNoPixel) {
  for (float scale : {0.0f, 0.002f}) {
    Frame f;
    Image& badge = f.Square(*f.canvas, {100.4f, -50.6f}, 100, 0x00FF00);
    badge.SetSprite(Shapes::Disc(100));
    badge.SetType(ImageType::Sliced);
    badge.SetLocalScale({scale, scale});
    f.rt->Render();
    const Bitmap& frame = f.rt->GetDisplay().Frame();
    int lit = 0;
    for (int y = 0; y < frame.Height(); ++y)
      for (int x = 0; x < frame.Width(); ++x) lit += frame.At(x, y) != BACK;
    EXPECT_EQ(lit, 0) << "scale " << scale;
  }
}
