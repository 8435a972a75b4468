#include "engine/render/display.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace engine {

std::unique_ptr<Display> Display::Create(const DisplayOptions& options, std::string* error) {
  std::unique_ptr<Display> d(new Display());
  if (options.headless) {
    d->frame_.Resize(std::max(1, options.width), std::max(1, options.height));
    d->windowWidth_ = d->frame_.Width();
    d->windowHeight_ = d->frame_.Height();
    return d;
  }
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
  d->renderer_ = SDL_CreateRenderer(d->window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  if (!d->renderer_) {
    if (error) *error = std::string("cannot create the software renderer: ") + SDL_GetError();
    return nullptr;
  }
  d->Sync();
  return d;
}

Display::~Display() {
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) {
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
}

void Display::Sync() {
  if (!window_) return;
  SDL_GetWindowSize(window_, &windowWidth_, &windowHeight_);
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) {
    w = windowWidth_;
    h = windowHeight_;
  }
  if (w != frame_.Width() || h != frame_.Height()) frame_.Resize(std::max(1, w), std::max(1, h));
}

void Display::Present() {
  if (!window_) return;
  if (!texture_ || textureWidth_ != frame_.Width() || textureHeight_ != frame_.Height()) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, frame_.Width(),
                                 frame_.Height());
    textureWidth_ = frame_.Width();
    textureHeight_ = frame_.Height();
    if (!texture_) return;
  }
  SDL_UpdateTexture(texture_, nullptr, frame_.Pixels(), frame_.Width() * 4);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
}

}  // namespace engine
