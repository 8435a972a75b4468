#include "engine/runtime/runtime.h"

#include "engine/anim/tweens.h"
#include "engine/device/device_screen.h"
#include "engine/net/http.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/node_tweens.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <thread>

#include "engine/core/frame_updates.h"
#include "engine/core/task.h"
#include "engine/core/time.h"
#include "engine/runtime/input.h"
#include "engine/ui/layout_group.h"

namespace engine {
namespace {
Runtime* current = nullptr;
// A stalled frame (a debugger, a slow disk) does not turn into one giant step.
constexpr double MAX_DELTA = 0.25;
}  // namespace

std::unique_ptr<Runtime> Runtime::Create(const RuntimeConfig& config, std::string* error) {
  std::unique_ptr<Runtime> rt(new Runtime());
  rt->config_ = config;
  DisplayOptions d;
  d.headless = config.headless;
  d.width = config.width;
  d.height = config.height;
  d.title = config.title;
  rt->display_ = Display::Create(d, error);
  if (!rt->display_) return nullptr;
  rt->screen_.SetSize(rt->display_->Width(), rt->display_->Height());
  Time::SetVirtualStep(config.fast ? 1.0 / std::max(1.0, config.frameRate) : 0.0);
  Input::Reset();
  ConnectNodeTweens();
  if (!config.headless) {
    SDL_StopTextInput();  // SDL starts it with the window; only text fields want it
    rt->textInputId_ = rt->events_.textInputChanged.Connect([](bool on) {
      if (on)
        SDL_StartTextInput();
      else
        SDL_StopTextInput();
    });
  }
  current = rt.get();
  return rt;
}

Runtime::~Runtime() {
  canvases_.clear();
  Node::FlushDestroyed();
  if (current == this) current = nullptr;
}

Runtime* Runtime::Current() { return current; }

Canvas& Runtime::CreateCanvas(std::string name, int sortingOrder) {
  canvases_.push_back(std::make_unique<Canvas>(std::move(name), &camera_, sortingOrder));
  return *canvases_.back();
}

void Runtime::DestroyCanvas(Canvas* canvas) {
  canvases_.erase(std::remove_if(canvases_.begin(), canvases_.end(), [canvas](const auto& c) { return c.get() == canvas; }),
                  canvases_.end());
}

void Runtime::DispatchInput() {
  for (const InputEvent& e : Input::Events()) {
    const Vec2 s = screen_.PhysicalToScreen(e.position);
    switch (e.type) {
      case InputEvent::Type::PointerDown: events_.PointerDown(e.pointerId, s); break;
      case InputEvent::Type::PointerMove: events_.PointerMove(e.pointerId, s); break;
      case InputEvent::Type::PointerUp: events_.PointerUp(e.pointerId, s); break;
      case InputEvent::Type::Wheel: events_.Scroll(s, e.wheel); break;
      case InputEvent::Type::KeyDown: events_.KeyDown({e.key, e.repeat, static_cast<std::uint16_t>(SDL_GetModState())}); break;
      case InputEvent::Type::Text: events_.TextInput(e.text); break;
      case InputEvent::Type::Quit: quit_ = true; break;
      case InputEvent::Type::KeyUp: break;
    }
  }
}

void Runtime::Step() {
  const auto now = std::chrono::steady_clock::now();
  double real = 1.0 / config_.frameRate;
  if (!firstFrame_) real = std::min(MAX_DELTA, std::chrono::duration<double>(now - frameStart_).count());
  firstFrame_ = false;
  frameStart_ = now;
  Time::Advance(real);

  display_->Sync();
  screen_.SetSize(display_->Width(), display_->Height());
  screen_.SetOrientation(DeviceScreen::Orientation());  // turned towards a player by the app
  Input::BeginFrame(display_.get());
  DispatchInput();
  SceneManager::Update();  // loads, unloads and a restart happen before any task runs
  Http::Update();
  TaskScheduler::Tick();
  Tweens::Update();
  tweenUpdate.Emit();
  FrameUpdates::Run(UpdatePhase::Update);
  FrameUpdates::Run(UpdatePhase::Late);
  LayoutGroup::RunAll();
  if (config_.render) {
    Render();
    display_->Present();
  }
  audioPump.Emit();
  Node::FlushDestroyed();

  if (!config_.fast) {
    const auto due = frameStart_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                       std::chrono::duration<double>(1.0 / config_.frameRate));
    std::this_thread::sleep_until(due);
  }
}

void Runtime::Run(double seconds) {
  const double start = Time::Unscaled();
  while (!quit_) {
    Step();
    if (seconds > 0 && Time::Unscaled() - start >= seconds - 1e-9) break;
  }
}

void Runtime::Render() {
  Bitmap& frame = display_->Frame();
  painter_.Begin(&frame);
  frame.Fill(PremultipliedArgb(config_.clearColor.WithAlpha(1)));
  // The letterboxed viewport only: canvases do not spill into the bars.
  const Rect vp = screen_.Viewport();
  const Vec2 a = screen_.ScreenToPhysical(vp.Min()), b = screen_.ScreenToPhysical(vp.Max());
  const int x0 = static_cast<int>(std::floor(std::min(a.x, b.x))), y0 = static_cast<int>(std::floor(std::min(a.y, b.y)));
  painter_.PushClipPhysical({x0, y0, static_cast<int>(std::ceil(std::max(a.x, b.x))) - x0,
                             static_cast<int>(std::ceil(std::max(a.y, b.y))) - y0});
  for (Canvas* c : Canvas::All()) c->RenderCanvas(painter_);
  painter_.PopClip();
}

bool Runtime::SaveScreenshot(const std::string& path, std::string* error) {
  Render();
  return display_->SaveScreenshot(path, error);
}

}  // namespace engine
