#include "engine/render/display.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>

namespace engine {

std::unique_ptr<Display> Display::Create(const DisplayOptions& options, std::string* error) {
  std::unique_ptr<Display> d(new Display());
  if (options.headless) {
    d->frame_.Resize(std::max(1, options.width), std::max(1, options.height));
    d->windowWidth_ = d->frame_.Width();
    d->windowHeight_ = d->frame_.Height();
    return d;
  }
  // The window's surface in plain memory, never through OpenGL (see above).
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (error) *error = std::string("cannot start SDL video: ") + SDL_GetError();
    return nullptr;
  }
  int w = options.width, h = options.height;
  if (w <= 0 || h <= 0) {
    // A portrait window nine tenths of the desktop's usable height.
    SDL_Rect usable{0, 0, 1080, 1920};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 600, 1000};
    h = std::max(480, usable.h * 9 / 10);
    w = h * 9 / 16;
  }
  d->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!d->window_) {
    if (error) *error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  if (!SDL_GetWindowSurface(d->window_)) {
    if (error) *error = std::string("cannot draw into the window: ") + SDL_GetError();
    return nullptr;
  }
  d->Sync();
  return d;
}

Display::~Display() {
  if (window_) {
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
}

void Display::Sync() {
  if (!window_) return;
  SDL_GetWindowSize(window_, &windowWidth_, &windowHeight_);
  // The surface is made anew after a resize; its size is the frame's.
  int w = windowWidth_, h = windowHeight_;
  if (SDL_Surface* s = SDL_GetWindowSurface(window_)) {
    w = s->w;
    h = s->h;
    if (s != surface_) presentAll_ = true;
    surface_ = s;
  }
  if (w != frame_.Width() || h != frame_.Height()) {
    frame_.Resize(std::max(1, w), std::max(1, h));
    presentAll_ = true;
  }
}

void Display::CopyToSurface(SDL_Surface* surface, const IntRect& r) const {
  const int pitch = frame_.Width() * 4;
  const auto* src = reinterpret_cast<const std::uint8_t*>(frame_.Row(r.y)) + static_cast<std::size_t>(r.x) * 4;
  auto* dst = static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::size_t>(r.y) * surface->pitch +
              static_cast<std::size_t>(r.x) * surface->format->BytesPerPixel;
  const Uint32 format = surface->format->format;
  // The frame is opaque ARGB: a 32-bit XRGB or ARGB window takes it as it is.
  if (format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888) {
    for (int y = 0; y < r.h; ++y) std::memcpy(dst + static_cast<std::size_t>(y) * surface->pitch, src + y * pitch, r.w * 4);
    return;
  }
  SDL_ConvertPixels(r.w, r.h, SDL_PIXELFORMAT_ARGB8888, src, pitch, format, dst, surface->pitch);
}

void Display::Present(const DamageRegion* damage) {
  ++presents_;
  if (!window_) return;
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return;
  if (surface != surface_) presentAll_ = true;
  surface_ = surface;
  const IntRect all{0, 0, std::min(surface->w, frame_.Width()), std::min(surface->h, frame_.Height())};
  const bool locked = SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) == 0;
  if (presentAll_ || !damage) {
    CopyToSurface(surface, all);
    if (locked) SDL_UnlockSurface(surface);
    SDL_UpdateWindowSurface(window_);
    presentAll_ = false;
    return;
  }
  SDL_Rect rects[DamageRegion::MAX_RECTS];
  int n = 0;
  for (const IntRect& d : *damage) {
    const IntRect r = d.Intersect(all);
    if (r.Empty()) continue;
    CopyToSurface(surface, r);
    rects[n++] = {r.x, r.y, r.w, r.h};
  }
  if (locked) SDL_UnlockSurface(surface);
  if (n > 0) SDL_UpdateWindowSurfaceRects(window_, rects, n);
}

}  // namespace engine
