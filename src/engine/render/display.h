// display.h — where frames go: a window, or a headless frame in memory.
//
// Headless, the frame is a 1080 x 1920 bitmap (or the size asked for) and
// nothing else is opened: no video driver, no window. In a window the frame
// follows the window's size in pixels; `Present` hands it to SDL's software
// renderer (SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE: no OpenGL,
// the same pixels as headless) through a streaming texture.
#pragma once
#include <memory>
#include <string>

#include "engine/render/bitmap.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

struct DisplayOptions {
  bool headless = true;
  // Headless: the frame size. Window: the initial window size (0: fit a
  // portrait window to the desktop).
  int width = 1080;
  int height = 1920;
  std::string title = "spielleiter";
};

class Display {
 public:
  // Opens the window (initialising SDL video) or makes the headless frame.
  // Returns nullptr and sets `error` on failure.
  static std::unique_ptr<Display> Create(const DisplayOptions& options, std::string* error);
  ~Display();
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  bool IsHeadless() const { return window_ == nullptr; }
  // Follows the window's current size; call once at the start of each frame.
  void Sync();
  Bitmap& Frame() { return frame_; }
  const Bitmap& Frame() const { return frame_; }
  int Width() const { return frame_.Width(); }
  int Height() const { return frame_.Height(); }
  // The window's size in its own coordinates (pointer events come in these);
  // the frame's size headless.
  int WindowWidth() const { return windowWidth_; }
  int WindowHeight() const { return windowHeight_; }
  // Shows the frame (no effect headless).
  void Present();
  // Writes the current frame as a PNG.
  bool SaveScreenshot(const std::string& path, std::string* error) const { return frame_.SavePng(path, error); }
  SDL_Window* Window() const { return window_; }

 private:
  Display() = default;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int textureWidth_ = 0, textureHeight_ = 0;
  int windowWidth_ = 0, windowHeight_ = 0;
  Bitmap frame_;
};

}  // namespace engine
