// Pictures of every pixel layout the content brings become the same
// premultiplied ARGB, whichever way they are converted.
#include "engine/render/bitmap.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>

using namespace engine;

TEST(Bitmap, EverySurfaceFormatGivesPremultipliedArgb) {
  // Two pixels: opaque orange, and blue at alpha 128 (colour-keyed: black).
  struct Case {
    const char* name;
    Uint32 format;
    bool colorKey;
    std::uint32_t want[2];
  };
  // Blue at alpha 128 is stored as 255 * 128 / 255 = 128, hence 0x80000080. RGB24 has no alpha
  // channel, so the same blue comes out opaque there.
  const Case cases[] = {
      {"rgb24 (jpg)", SDL_PIXELFORMAT_RGB24, false, {0xFFE08020u, 0xFF0000FFu}},
      {"abgr32 (png with alpha)", SDL_PIXELFORMAT_ABGR8888, false, {0xFFE08020u, 0x80000080u}},
      {"argb32", SDL_PIXELFORMAT_ARGB8888, false, {0xFFE08020u, 0x80000080u}},
      {"rgb24 with a colour key", SDL_PIXELFORMAT_RGB24, true, {0xFFE08020u, 0x00000000u}},
      {"indexed", SDL_PIXELFORMAT_INDEX8, false, {0xFFE08020u, 0xFF0000FFu}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 2, 1, SDL_BITSPERPIXEL(c.format), c.format);
    ASSERT_TRUE(s) << SDL_GetError();
    if (SDL_ISPIXELFORMAT_INDEXED(c.format)) {
      const SDL_Color colors[2] = {{0xE0, 0x80, 0x20, 0xFF}, {0x00, 0x00, 0xFF, 0xFF}};
      SDL_SetPaletteColors(s->format->palette, colors, 0, 2);
      static_cast<Uint8*>(s->pixels)[0] = 0;
      static_cast<Uint8*>(s->pixels)[1] = 1;
    } else {
      const Uint32 px[2] = {SDL_MapRGBA(s->format, 0xE0, 0x80, 0x20, 0xFF),
                            SDL_MapRGBA(s->format, 0x00, 0x00, 0xFF, 0x80)};
      const int bpp = s->format->BytesPerPixel;
      // On a little-endian machine the mapped value sits in the low bytes of px, so copying bpp
      // bytes takes the whole pixel, 3 of 4 for RGB24. memcpy also avoids a misaligned write at
      // offset 3.
      for (int i = 0; i < 2; ++i) std::memcpy(static_cast<Uint8*>(s->pixels) + i * bpp, &px[i], bpp);
      // The key is the mapped second pixel, so that pixel must come out fully transparent, with
      // its colour zeroed as well.
      if (c.colorKey) SDL_SetColorKey(s, SDL_TRUE, px[1]);
    }
    const auto bmp = Bitmap::FromSurface(s);
    // Freed before the bitmap is read, so the bitmap must not point into the surface's pixels.
    SDL_FreeSurface(s);
    ASSERT_TRUE(bmp);
    ASSERT_EQ(bmp->Width(), 2);
    ASSERT_EQ(bmp->Height(), 1);
    EXPECT_EQ(bmp->Row(0)[0], c.want[0]);
    EXPECT_EQ(bmp->Row(0)[1], c.want[1]);
  }
}
