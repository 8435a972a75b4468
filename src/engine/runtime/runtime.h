// runtime.h — the frame loop: one `Step()` is one frame of the app.
//
// Phases of a frame, in order:
//   1. the clock advances (virtual step or measured time, core/time.h)
//   2. input is polled (SDL and injected events, input.h)
//   3. pointer and key events are dispatched to nodes (event_system.h)
//   4. due tasks resume (TaskScheduler::Tick)
//   5. `tweenUpdate` is emitted: the animation service advances its tweens here
//   6. per-frame updates of components (FrameUpdates, Update then Late)
//   7. layout groups place their children (LayoutGroup::RunAll)
//   8. every canvas is drawn into the frame and the frame is shown
//   9. `audioPump` is emitted: the mixer is fed here
//  10. nodes whose destruction is pending are deleted
//  11. in real time, the loop sleeps until the next frame is due
//
// Headless runs are paced in real time unless `fast` is set, which switches
// the clock to a virtual step of 1/60 s and never sleeps: a test steps frames
// as fast as they compute, identically every run.
//
// The runtime owns the display, the screen, the main camera (through which
// every screen-space canvas is drawn) and the event system; canvases it
// creates are its own too. One runtime exists at a time (`Current`).
#pragma once
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/signal.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/render/painter.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"

namespace engine {

struct RuntimeConfig {
  bool headless = true;
  bool fast = false;        // virtual clock, no sleeping
  int width = 1080;         // headless frame (or initial window) size; 0: fit the desktop
  int height = 1920;
  bool render = true;       // false: skip drawing (update benchmarks, logic tests)
  double frameRate = 60;
  Color clearColor = Color::Hex(0x2B211C);  // the letterbox bars
  std::string title = "spielleiter";
};

class Runtime {
 public:
  // Opens the display; nullptr and `error` on failure. Resets the input state.
  static std::unique_ptr<Runtime> Create(const RuntimeConfig& config, std::string* error);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;
  static Runtime* Current();

  const RuntimeConfig& Config() const { return config_; }
  Screen& GetScreen() { return screen_; }
  Camera& MainCamera() { return camera_; }
  EventSystem& Events() { return events_; }
  Display& GetDisplay() { return *display_; }

  // A screen-space canvas through the main camera, owned by the runtime.
  Canvas& CreateCanvas(std::string name, int sortingOrder = 0);
  // Deletes a canvas made by `CreateCanvas` (others are ignored).
  void DestroyCanvas(Canvas* canvas);

  // One frame (see above).
  void Step();
  // Frames until `seconds` have passed on the frame clock (unscaled), or
  // until quit is requested; seconds <= 0: until quit.
  void Run(double seconds);
  void RequestQuit() { quit_ = true; }
  bool QuitRequested() const { return quit_; }

  // Draws every canvas into the frame now (no update).
  void Render();
  // Draws the current state and writes it as a PNG of the frame's size.
  bool SaveScreenshot(const std::string& path, std::string* error);

  // Screen point of a world point through the main camera, and the physical
  // pixel of a screen point (what a test injects).
  Vec2 WorldToPhysical(Vec2 world) const { return screen_.ScreenToPhysical(camera_.WorldToScreen(world)); }

  // Hooks of other services (see the phases above).
  Signal<> tweenUpdate;
  Signal<> audioPump;

 private:
  Runtime() : camera_(&screen_) {}
  void DispatchInput();

  RuntimeConfig config_;
  std::unique_ptr<Display> display_;
  Screen screen_;
  Camera camera_;
  EventSystem events_;
  Painter painter_{nullptr};
  std::vector<std::unique_ptr<Canvas>> canvases_;
  bool quit_ = false;
  bool firstFrame_ = true;
  std::chrono::steady_clock::time_point frameStart_;
  Signal<bool>::Id textInputId_ = 0;
};

}  // namespace engine
