// display.h — where frames go: a window, or a headless frame in memory.
//
// Headless, the frame is a 1080 x 1920 bitmap (or the size asked for) and
// nothing else is opened: no video driver, no window. In a window the frame
// follows the window's size in pixels; `Present` copies the frame, or only
// its damaged rectangles, into the window's own surface and shows just
// those (shared memory under X11): the same pixels as headless.
//
// Why no SDL renderer: its software renderer reaches the window through a
// probe of OpenGL on Linux, which loads Mesa (about 100 MB of the process
// and a dozen threads) and then copies and shows the whole window every
// frame, however little changed.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/bitmap.h"
#include "engine/render/damage_region.h"

struct SDL_Window;
struct SDL_Surface;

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
  // Shows the frame: all of it, or only `damage` (no effect headless; both
  // count as a present).
  void Present(const DamageRegion* damage = nullptr);
  // The window lost its picture (uncovered, restored): the next present
  // sends all of the frame.
  void InvalidateWindow() { presentAll_ = true; }
  bool NeedsPresentAll() const { return presentAll_ && window_ != nullptr; }
  // Presents since the display was opened.
  std::uint64_t PresentCount() const { return presents_; }
  // Writes the current frame as a PNG.
  bool SaveScreenshot(const std::string& path, std::string* error) const { return frame_.SavePng(path, error); }
  SDL_Window* Window() const { return window_; }

 private:
  Display() = default;
  // Copies a rectangle of the frame into the window's surface.
  void CopyToSurface(SDL_Surface* surface, const IntRect& r) const;

  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // the window's, owned by SDL
  int windowWidth_ = 0, windowHeight_ = 0;
  bool presentAll_ = true;
  std::uint64_t presents_ = 0;
  Bitmap frame_;
};

}  // namespace engine
