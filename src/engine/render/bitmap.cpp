#include "engine/render/bitmap.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cstring>

namespace engine {

std::uint32_t PremultipliedArgb(const Color& c) {
  const float a = Clamp01(c.a);
  auto ch = [a](float v) { return static_cast<std::uint32_t>(Clamp01(v) * a * 255.0f + 0.5f); };
  const auto A = static_cast<std::uint32_t>(a * 255.0f + 0.5f);
  return (A << 24) | (ch(c.r) << 16) | (ch(c.g) << 8) | ch(c.b);
}

Color FromPremultipliedArgb(std::uint32_t p) {
  const float a = static_cast<float>(p >> 24) / 255.0f;
  if (a <= 0) return {0, 0, 0, 0};
  auto ch = [a](std::uint32_t v) { return std::min(1.0f, static_cast<float>(v) / 255.0f / a); };
  return {ch((p >> 16) & 255), ch((p >> 8) & 255), ch(p & 255), a};
}

Bitmap::Bitmap(int width, int height) { Resize(width, height); }

void Bitmap::Resize(int width, int height) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  pixels_.assign(static_cast<std::size_t>(width_) * height_, 0u);
}

void Bitmap::Fill(std::uint32_t argb) { std::fill(pixels_.begin(), pixels_.end(), argb); }

void Bitmap::FillRect(int x, int y, int w, int h, std::uint32_t argb) {
  const int x0 = std::max(0, x), y0 = std::max(0, y);
  const int x1 = std::min(width_, x + w), y1 = std::min(height_, y + h);
  for (int row = y0; row < y1; ++row) std::fill(Row(row) + x0, Row(row) + x1, argb);
}

namespace {
// Straight ARGB to premultiplied, in place.
void Premultiply(std::uint32_t* row, int width) {
  for (int x = 0; x < width; ++x) {
    const std::uint32_t p = row[x];
    const std::uint32_t a = p >> 24;
    if (a == 255) continue;
    if (a == 0) {
      row[x] = 0;
    } else {
      auto m = [a](std::uint32_t v) { return (v * a + 127) / 255; };
      row[x] = (a << 24) | (m((p >> 16) & 255) << 16) | (m((p >> 8) & 255) << 8) | m(p & 255);
    }
  }
}
}  // namespace

std::shared_ptr<Bitmap> Bitmap::FromSurface(SDL_Surface* surface) {
  if (!surface) return nullptr;
  // A large picture (a map) is converted row by row straight into the
  // bitmap: a whole converted copy would cost as much memory again. Palettes
  // and colour keys need SDL's surface conversion.
  const Uint32 format = surface->format->format;
  if (!SDL_ISPIXELFORMAT_INDEXED(format) && !SDL_HasColorKey(surface)) {
    auto bmp = std::make_shared<Bitmap>(surface->w, surface->h);
    SDL_LockSurface(surface);
    bool ok = true;
    for (int y = 0; y < surface->h && ok; ++y) {
      const auto* src = static_cast<const std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
      ok = SDL_ConvertPixels(surface->w, 1, format, src, surface->pitch, SDL_PIXELFORMAT_ARGB8888, bmp->Row(y),
                             surface->w * 4) == 0;
      if (ok) Premultiply(bmp->Row(y), surface->w);
    }
    SDL_UnlockSurface(surface);
    if (ok) return bmp;
  }
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!argb) return nullptr;
  auto bmp = std::make_shared<Bitmap>(argb->w, argb->h);
  SDL_LockSurface(argb);
  for (int y = 0; y < argb->h; ++y) {
    const auto* src = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) +
                                                             static_cast<std::ptrdiff_t>(y) * argb->pitch);
    std::memcpy(bmp->Row(y), src, static_cast<std::size_t>(argb->w) * 4);
    Premultiply(bmp->Row(y), argb->w);
  }
  SDL_UnlockSurface(argb);
  SDL_FreeSurface(argb);
  return bmp;
}

namespace {
// SDL_image is initialised once for the formats the content uses.
void EnsureImageLib() {
  static const bool done = [] {
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    return true;
  }();
  (void)done;
}
}  // namespace

std::shared_ptr<Bitmap> Bitmap::Load(const std::string& path, std::string* error) {
  EnsureImageLib();
  SDL_Surface* s = IMG_Load(path.c_str());
  if (!s) {
    if (error) *error = "cannot read image " + path + ": " + IMG_GetError();
    return nullptr;
  }
  auto bmp = FromSurface(s);
  SDL_FreeSurface(s);
  if (!bmp && error) *error = "cannot convert image " + path;
  return bmp;
}

std::shared_ptr<Bitmap> Bitmap::LoadFromMemory(const void* data, std::size_t size, std::string* error) {
  EnsureImageLib();
  SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
  SDL_Surface* s = rw ? IMG_Load_RW(rw, 1) : nullptr;
  if (!s) {
    if (error) *error = std::string("cannot decode image: ") + IMG_GetError();
    return nullptr;
  }
  auto bmp = FromSurface(s);
  SDL_FreeSurface(s);
  return bmp;
}

SDL_Surface* Bitmap::ToSurface() const {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width_), std::max(1, height_), 32,
                                                  SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  SDL_LockSurface(s);
  for (int y = 0; y < height_; ++y) {
    auto* dst = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) +
                                                 static_cast<std::ptrdiff_t>(y) * s->pitch);
    const std::uint32_t* src = Row(y);
    for (int x = 0; x < width_; ++x) {
      const std::uint32_t p = src[x];
      const std::uint32_t a = p >> 24;
      if (a == 255 || a == 0) {
        dst[x] = p;
      } else {
        auto u = [a](std::uint32_t v) { return std::min<std::uint32_t>(255, (v * 255 + a / 2) / a); };
        dst[x] = (a << 24) | (u((p >> 16) & 255) << 16) | (u((p >> 8) & 255) << 8) | u(p & 255);
      }
    }
  }
  SDL_UnlockSurface(s);
  return s;
}

bool Bitmap::SavePng(const std::string& path, std::string* error) const {
  EnsureImageLib();
  SDL_Surface* s = ToSurface();
  if (!s) {
    if (error) *error = std::string("cannot make a surface: ") + SDL_GetError();
    return false;
  }
  const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
  if (!ok && error) *error = "cannot write " + path + ": " + IMG_GetError();
  SDL_FreeSurface(s);
  return ok;
}

}  // namespace engine
