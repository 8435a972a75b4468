// runtime.h — the frame loop: one `Step()` is one frame of the app.
//
// Phases of a frame, in order:
//   1. the clock advances (virtual step or measured time, core/time.h); in
//      real time `audioPump` is emitted here too, so the audio clock is
//      current for whatever schedules on it in this frame
//   2. input is polled (SDL and injected events, input.h)
//   3. pointer and key events are dispatched to nodes (event_system.h)
//   4. due tasks resume (TaskScheduler::Tick)
//   5. `tweenUpdate` is emitted: the animation service advances its tweens here
//   6. per-frame updates of components (FrameUpdates, Update then Late)
//   7. layout groups place their children (LayoutGroup::RunAll)
//   8. what changed is drawn into the frame, and only that is shown
//   9. `audioPump` is emitted: the mixer is fed here
//  10. nodes whose destruction is pending are deleted
//  11. in real time, the loop sleeps until the next frame is due
//
// Headless runs are paced in real time unless `fast` is set, which switches
// the clock to a virtual step of 1/60 s and never sleeps: a test steps frames
// as fast as they compute, identically every run.
//
// Drawing (8). Only the damaged part of the frame is drawn again: where the
// nodes marked since the last frame were and are now (node.h "Redraw",
// damage_region.h), or all of it when most of it changed, the window was
// resized or the screen turned. A frame in which nothing changed draws and
// presents nothing. The picture is the same, to the bit, as drawing
// everything (`checkRedraw` compares the two).
//
// Sleeping (11). While something moves (an animation runs, a component asked
// for frames, a task resumed, input arrived, a scene loads, a transfer is in
// flight, something was drawn) the next frame comes at the frame rate.
// Otherwise the loop sleeps until the earliest wait of a task can end
// (TaskScheduler::NextWake) or a component asked for a frame
// (FrameUpdates::RequestFrameAt); in a window an input event ends the sleep
// at once, so a tap is taken in by the very next frame. The sound device
// plays on its own thread meanwhile; nothing of it waits for frames.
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
  // After every partial redraw, draw the whole frame apart and log where
  // the two differ (a setter that forgot to mark); slow. Also turned on by
  // the environment variable SPIELLEITER_CHECK_REDRAW=1.
  bool checkRedraw = false;
  double frameRate = 60;
  Color clearColor = Color::Hex(0x2B211C);  // the letterbox bars
  std::string title = "spielleiter";
};

// What the frame loop did so far.
struct FrameStats {
  std::uint64_t frames = 0;        // frames run
  std::uint64_t drawn = 0;         // frames that drew (and presented) something
  std::uint64_t eventWakes = 0;    // sleeps an input event cut short
  std::uint64_t mismatches = 0;    // partial redraws that differed (checkRedraw)
  long long lastDrawnPixels = 0;   // area drawn by the last frame that drew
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

  // One frame (see above). In real time it returns when the next frame is
  // due, but after at most one second of sleep.
  void Step();
  // Frames until `seconds` have passed on the frame clock (unscaled), or
  // until quit is requested; seconds <= 0: until quit.
  void Run(double seconds);
  const FrameStats& Stats() const { return stats_; }
  void RequestQuit() { quit_ = true; }
  bool QuitRequested() const { return quit_; }

  // Draws every canvas into the whole frame now (no update).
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
  // Phases 1 to 10.
  void Frame();
  // Phase 8: draws what changed and presents it; false when nothing did.
  bool Redraw();
  void DrawWhole();
  void CheckRedraw();
  // The letterboxed viewport in physical pixels.
  IntRect ViewportPixels() const;
  // Phase 11: sleeps until the next frame is due, an input event arrives or
  // unscaled time `until` is reached.
  void WaitForNextFrame(double until);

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
  double slept_ = 0;          // seconds the last wait meant to sleep
  bool busy_ = true;          // the next frame comes at the frame rate
  double frameRequest_ = 0;   // the earliest frame a component asked for
  // What the frame holds: its size and turn when last drawn whole.
  int drawnWidth_ = 0, drawnHeight_ = 0;
  ScreenOrientation drawnOrientation_ = ScreenOrientation::Portrait;
  DamageRegion damage_;
  Bitmap checkFrame_;
  FrameStats stats_;
  Signal<bool>::Id textInputId_ = 0;
};

}  // namespace engine
