#include "engine/runtime/runtime.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "engine/anim/tweens.h"
#include "engine/device/device_screen.h"
#include "engine/net/http.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/node_tweens.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/frame_updates.h"
#include "engine/core/log.h"
#include "engine/core/task.h"
#include "engine/core/time.h"
#include "engine/runtime/input.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/selectable.h"
#include "engine/ui/view.h"

namespace engine {
namespace {
Runtime* current = nullptr;
// A stalled frame (a debugger, a slow disk) does not turn into one giant step;
// a sleep the loop chose counts in full.
constexpr double MAX_DELTA = 0.25;
// The longest sleep of one `Step()` (Run sleeps as long as nothing is due).
constexpr double MAX_STEP_SLEEP = 1.0;
// Damage beyond this share of the viewport is drawn as one rectangle.
constexpr double WHOLE_SHARE = 0.5;
}  // namespace

namespace {
// glibc raises its mmap threshold each time a large block is freed, so after
// the first picture the next ones (a 30 MB decoded map, the 600 x 600 cover
// pictures of every game) come from the heap and their pages stay with the
// process once freed: resident memory then climbs game after game although
// the live heap stays flat. A fixed threshold sends every large buffer
// straight to the system and back.
void KeepLargeBuffersOutOfTheHeap() {
#ifdef __GLIBC__
  static const bool done = [] { return mallopt(M_MMAP_THRESHOLD, 512 * 1024) == 1; }();
  (void)done;
#endif
}
}  // namespace

std::unique_ptr<Runtime> Runtime::Create(const RuntimeConfig& config, std::string* error) {
  KeepLargeBuffersOutOfTheHeap();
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
  if (const char* check = std::getenv("SPIELLEITER_CHECK_REDRAW"); check && std::strcmp(check, "1") == 0)
    rt->config_.checkRedraw = true;
  Time::SetVirtualStep(config.fast ? 1.0 / std::max(1.0, config.frameRate) : 0.0);
  Node::TakeRedraw(nullptr);  // what earlier runtimes left; the first frame is drawn whole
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
  Frame();
  if (!config_.fast) WaitForNextFrame(Time::Unscaled() + MAX_STEP_SLEEP);
}

void Runtime::Run(double seconds) {
  const double start = Time::Unscaled();
  while (!quit_) {
    Frame();
    if (seconds > 0 && Time::Unscaled() - start >= seconds - 1e-9) break;
    if (!config_.fast) WaitForNextFrame(seconds > 0 ? start + seconds : WAKE_NEVER);
  }
}

void Runtime::Frame() {
  const auto now = std::chrono::steady_clock::now();
  double real = 1.0 / config_.frameRate;
  if (!firstFrame_) real = std::min(MAX_DELTA + slept_, std::chrono::duration<double>(now - frameStart_).count());
  firstFrame_ = false;
  frameStart_ = now;
  slept_ = 0;
  Time::Advance(real);
  // After a sleep the audio clock of a pumped mixer catches up before
  // anything schedules on it. (With --fast it is fed at the end of the
  // frame only, as the sample-exact tests expect.)
  if (!config_.fast) audioPump.Emit();

  display_->Sync();
  screen_.SetSize(display_->Width(), display_->Height());
  screen_.SetOrientation(DeviceScreen::Orientation());  // turned towards a player by the app
  Input::BeginFrame(display_.get());
  if (Input::WindowNeedsRepaint()) display_->InvalidateWindow();
  DispatchInput();
  const bool sceneWork = SceneManager::HasPendingWork();  // what it ends (tasks of a scene) shows next frame
  SceneManager::Update();  // loads, unloads and a restart happen before any task runs
  Http::Update();
  TaskScheduler::Tick();
  Tweens::Update();
  tweenUpdate.Emit();
  FrameUpdates::Run(UpdatePhase::Update);
  FrameUpdates::Run(UpdatePhase::Late);
  Canvas::MarkMovedCanvases();  // a camera that followed something: its layouts change too
  LayoutGroup::RunAll();
  bool drew = false;
  if (config_.render)
    drew = Redraw();
  else
    Node::TakeRedraw(nullptr);
  audioPump.Emit();
  Node::FlushDestroyed();

  ++stats_.frames;
  if (drew) ++stats_.drawn;
  frameRequest_ = FrameUpdates::TakeFrameRequest();
  busy_ = drew || sceneWork || !Input::Events().empty() || TaskScheduler::ResumedLastTick() > 0 ||
          Tweens::AnyRunning() || Http::ActiveCount() > 0 || SceneManager::HasPendingWork() || Node::RedrawPending();
}

void Runtime::WaitForNextFrame(double until) {
  const double now = Time::Unscaled();  // when this frame began
  double wake = busy_ ? now : std::min(TaskScheduler::NextWake(), frameRequest_);
  wake = std::min(std::max(wake, now + 1.0 / config_.frameRate), until);
  if (!(wake > now)) return;
  slept_ = std::isfinite(wake) ? wake - now : MAX_STEP_SLEEP * 1e6;
  const auto target = frameStart_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                        std::chrono::duration<double>(std::min(slept_, 1e9)));
  for (;;) {
    const double left = std::chrono::duration<double>(target - std::chrono::steady_clock::now()).count();
    if (left <= 0) return;
    if (Input::WaitForEvent(display_.get(), std::min(left, 10.0))) {
      ++stats_.eventWakes;
      return;
    }
  }
}

IntRect Runtime::ViewportPixels() const {
  // The letterboxed viewport only: canvases do not spill into the bars.
  const Rect vp = screen_.Viewport();
  const Vec2 a = screen_.ScreenToPhysical(vp.Min()), b = screen_.ScreenToPhysical(vp.Max());
  const int x0 = static_cast<int>(std::floor(std::min(a.x, b.x))), y0 = static_cast<int>(std::floor(std::min(a.y, b.y)));
  return {x0, y0, static_cast<int>(std::ceil(std::max(a.x, b.x))) - x0,
          static_cast<int>(std::ceil(std::max(a.y, b.y))) - y0};
}

void Runtime::DrawWhole() {
  Selectable::SyncAll();
  View::MarkChangedSources();
  Canvas::MarkMovedCanvases();
  Bitmap& frame = display_->Frame();
  painter_.Begin(&frame);
  frame.Fill(PremultipliedArgb(config_.clearColor.WithAlpha(1)));
  painter_.PushClipPhysical(ViewportPixels());
  painter_.SetPass(Painter::Pass::DrawAndMeasure);
  for (Canvas* c : Canvas::All()) c->RenderCanvas(painter_);
  painter_.SetPass(Painter::Pass::Plain);
  painter_.PopClip();
  Node::TakeRedraw(nullptr);
  drawnWidth_ = frame.Width();
  drawnHeight_ = frame.Height();
  drawnOrientation_ = screen_.Orientation();
  stats_.lastDrawnPixels = static_cast<long long>(frame.Width()) * frame.Height();
}

bool Runtime::Redraw() {
  const Bitmap& frame = display_->Frame();
  if (frame.Width() != drawnWidth_ || frame.Height() != drawnHeight_ ||
      screen_.Orientation() != drawnOrientation_) {
    DrawWhole();
    display_->Present();
    return true;
  }
  Selectable::SyncAll();
  View::MarkChangedSources();
  if (!Node::RedrawPending()) {
    if (display_->NeedsPresentAll()) display_->Present();  // uncovered: the same picture again
    return false;
  }
  // Where the changed nodes were and are now.
  const IntRect vp = ViewportPixels();
  damage_.Clear();
  painter_.Begin(&display_->Frame());
  painter_.PushClipPhysical(vp);
  painter_.SetPass(Painter::Pass::Measure, &damage_);
  for (Canvas* c : Canvas::All()) c->RenderCanvas(painter_);
  Node::TakeRedraw(&damage_);
  damage_.ClipTo(vp);
  if (damage_.Empty()) {
    if (display_->NeedsPresentAll()) display_->Present();
    return false;
  }
  if (static_cast<double>(damage_.Area()) > WHOLE_SHARE * static_cast<double>(vp.Area())) {
    damage_.Clear();
    damage_.Add(vp);
  }
  // Each damaged rectangle from the clear colour up, through every node
  // that reaches into it.
  Bitmap& target = display_->Frame();
  const std::uint32_t clear = PremultipliedArgb(config_.clearColor.WithAlpha(1));
  for (const IntRect& r : damage_) {
    painter_.Begin(&target);
    target.FillRect(r.x, r.y, r.w, r.h, clear);
    painter_.PushClipPhysical(r);
    painter_.SetPass(Painter::Pass::Draw);
    for (Canvas* c : Canvas::All()) c->RenderCanvas(painter_);
  }
  painter_.Begin(&target);
  stats_.lastDrawnPixels = damage_.Area();
  if (config_.checkRedraw) CheckRedraw();
  display_->Present(&damage_);
  return true;
}

void Runtime::CheckRedraw() {
  const Bitmap& frame = display_->Frame();
  if (checkFrame_.Width() != frame.Width() || checkFrame_.Height() != frame.Height())
    checkFrame_.Resize(frame.Width(), frame.Height());
  checkFrame_.Fill(PremultipliedArgb(config_.clearColor.WithAlpha(1)));
  Painter whole(&checkFrame_);
  whole.PushClipPhysical(ViewportPixels());
  for (Canvas* c : Canvas::All()) c->RenderCanvas(whole);
  for (int y = 0; y < frame.Height(); ++y) {
    if (std::memcmp(frame.Row(y), checkFrame_.Row(y), static_cast<std::size_t>(frame.Width()) * 4) == 0) continue;
    int x = 0;
    while (frame.Row(y)[x] == checkFrame_.Row(y)[x]) ++x;
    ++stats_.mismatches;
    const IntRect b = damage_.Bounds();
    Log::Error("redraw: frame " + std::to_string(Time::Frame()) + " differs from a whole redraw at (" +
               std::to_string(x) + ", " + std::to_string(y) + "); damage bounds " + std::to_string(b.x) + "," +
               std::to_string(b.y) + " " + std::to_string(b.w) + "x" + std::to_string(b.h));
    // The frame shows the truth from here on.
    std::memcpy(display_->Frame().Pixels(), checkFrame_.Pixels(), static_cast<std::size_t>(frame.Width()) * frame.Height() * 4);
    display_->InvalidateWindow();
    return;
  }
}

void Runtime::Render() {
  DrawWhole();
  display_->InvalidateWindow();  // the frame changed outside a present
}

bool Runtime::SaveScreenshot(const std::string& path, std::string* error) {
  Render();
  return display_->SaveScreenshot(path, error);
}

}  // namespace engine
