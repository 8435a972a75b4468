/*
 * Draws a small scene without a window, saves it as a PNG and loads the file again to compare its
 * size and a few pixels with the scene.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL_image.h>

#include <cstdio>
#include <filesystem>

#include "engine/render/shapes.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

using namespace engine;

namespace {
std::uint32_t PixelAt(SDL_Surface* s, int x, int y) {
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  // pitch counts bytes and may include padding, so the row step is pitch / 4 pixels rather than
  // the width.
  const std::uint32_t p = static_cast<std::uint32_t*>(c->pixels)[y * (c->pitch / 4) + x];
  SDL_FreeSurface(c);
  return p;
}
}  // namespace

TEST(Screenshot, HeadlessFrameIsWrittenAsAPortraitPngOfTheDrawnScene) {
  RuntimeConfig cfg;
  cfg.fast = true;
  std::string error;
  auto rt = Runtime::Create(cfg, &error);
  ASSERT_TRUE(rt) << error;
  Canvas& canvas = rt->CreateCanvas("Canvas");
  auto& red = canvas.Add<Image>("Red");
  red.Place({0, 1}, {0, 1}, {0, 0}, {200, 100});  // top-left corner of the canvas
  red.SetPivot({0, 1});
  red.SetColor(Color::Hex(0xD55E00));
  auto& rounded = canvas.Add<Image>("Rounded");
  rounded.Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400});
  rounded.SetSprite(Shapes::RoundedRect(100));
  rounded.SetType(ImageType::Sliced);
  rounded.SetColor(Color::Hex(0x0072B2));
  rt->Step();

  const std::string path = (std::filesystem::temp_directory_path() / "spl_screenshot_test.png").string();
  // Removes a file left by an earlier run, which could otherwise be loaded in place of the new
  // one.
  std::remove(path.c_str());
  ASSERT_TRUE(rt->SaveScreenshot(path, &error)) << error;
  SDL_Surface* png = IMG_Load(path.c_str());
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(png->w, 1080);
  EXPECT_EQ(png->h, 1920);
  EXPECT_EQ(PixelAt(png, 10, 10), 0xFFD55E00u);        // the red block at the top-left
  EXPECT_EQ(PixelAt(png, 540, 960), 0xFF0072B2u);      // centre of the rounded square
  // The corner arc has radius 100 and its centre 100 units out on both axes. A point 198 out is 98
  // away from it on each, about 139 in all, so it lies outside the shape.
  EXPECT_EQ(PixelAt(png, 540 - 198, 960 - 198), PixelAt(png, 5, 1900));  // its cut corner shows the background
  SDL_FreeSurface(png);
  std::remove(path.c_str());
}
