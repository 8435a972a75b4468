/*
 * Runs the app frame by frame on behalf of a test. Each pointer action looks its node up by path,
 * turns the centre into physical pixels, injects an event and steps the runtime so that the app
 * handles it before the call returns. Waiting works the same way: frames are stepped until a
 * condition holds or the game clock reaches a deadline. Time, Input, Canvas and SceneManager are
 * used through static calls, so the destructor has to wind down that shared state as well as the
 * runtime.
 */
#include "engine/testing/driver.h"

#include <SDL2/SDL_keycode.h>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/net/http.h"
#include "engine/runtime/input.h"
#include "engine/ui/canvas.h"

namespace engine {

TestDriver::TestDriver(bool render) {
  Time::Reset();
  RuntimeConfig config;
  config.headless = true;
  config.fast = true;
  config.render = render;
  std::string error;
  runtime_ = Runtime::Create(config, &error);
  // A failed start leaves runtime_ null, which only the destructor checks for, so the other
  // methods need a successful start.
  if (!runtime_) Log::Error("test driver: " + error);
}

TestDriver::~TestDriver() {
  // The order matters: scenes shut down while the runtime still exists, one more frame follows,
  // and only then is the runtime freed.
  SceneManager::Shutdown();
  if (runtime_) runtime_->Step();  // lets destroyed nodes go
  runtime_.reset();
  Time::SetVirtualStep(0);
}

Scene* TestDriver::Load(const std::string& scene, double timeout) {
  auto load = SceneManager::Load(scene);
  // A timeout and a failed load both give null, and the active scene is then left as it was.
  if (!RunUntil([&] { return load.IsDone(); }, timeout) || !load.Succeeded()) return nullptr;
  SceneManager::SetActive(load.GetScene());
  return load.GetScene();
}

// "A/B/C" splits into canvas "A" and the rest "B/C". Canvases may share a name: if the first one
// has no such child, the search goes on to the next.
Node* TestDriver::Find(const std::string& path) const {
  const auto slash = path.find('/');
  const std::string head = path.substr(0, slash);
  for (Canvas* c : Canvas::All()) {
    if (c->Name() != head) continue;
    if (slash == std::string::npos) return c;
    if (Node* n = c->Find(path.substr(slash + 1))) return n;
  }
  return nullptr;
}

bool TestDriver::CenterOf(const std::string& path, Vec2* physical) const {
  const Node* n = Find(path);
  if (!n) return false;
  const Rect r = n->LocalRect();
  *physical = runtime_->WorldToPhysical(n->TransformPoint(r.Center()));
  return true;
}

bool TestDriver::Press(const std::string& path) {
  Vec2 p;
  if (!CenterOf(path, &p)) return false;
  Input::Inject(InputEvent::Down(p));
  runtime_->Step();
  return true;
}

bool TestDriver::Release(const std::string& path) {
  // The centre is looked up afresh, so the release follows a node that the press has moved. If the
  // press removed the node, no Up is sent.
  Vec2 p;
  if (!CenterOf(path, &p)) return false;
  Input::Inject(InputEvent::Up(p));
  runtime_->Step();
  return true;
}

bool TestDriver::Tap(const std::string& path) { return Press(path) && Release(path); }

bool TestDriver::Drag(const std::string& path, Vec2 delta, int steps) {
  Vec2 start;
  if (!CenterOf(path, &start)) return false;
  // Canvas units to physical pixels: through the camera, relative to a point.
  const Node* n = Find(path);
  const Vec2 worldStart = n->TransformPoint(n->LocalRect().Center());
  // Both ends are fixed before the press, so a node that moves with the pointer does not shift the
  // target.
  const Vec2 end = runtime_->WorldToPhysical(worldStart + delta);
  Input::Inject(InputEvent::Down(start));
  runtime_->Step();
  for (int i = 1; i <= steps; ++i) {
    // With 8 steps the moves lie at 1/8, 2/8 and so on to 8/8, so the pointer is already at the
    // end when Up arrives.
    Input::Inject(InputEvent::Move(Lerp(start, end, static_cast<float>(i) / static_cast<float>(steps))));
    runtime_->Step();
  }
  Input::Inject(InputEvent::Up(end));
  runtime_->Step();
  return true;
}

bool TestDriver::Type(const std::string& path, const std::string& text) {
  if (!Tap(path)) return false;
  Input::Inject(InputEvent::Typed(text));
  // The text gets a frame of its own, ahead of the one in which Return arrives.
  runtime_->Step();
  Input::Inject(InputEvent::Key(SDLK_RETURN, true));
  Input::Inject(InputEvent::Key(SDLK_RETURN, false));
  runtime_->Step();
  return true;
}

bool TestDriver::RunUntil(const std::function<bool()>& condition, double seconds) {
  const double end = Time::Now() + seconds;
  // The condition is tested before the clock, so one that already holds costs no frame, and one
  // met by the last frame still counts.
  while (!condition()) {
    if (Time::Now() >= end) return false;
    runtime_->Step();
    if (Http::ActiveCount() > 0) Http::WaitForActivity(1);  // replies are real: give them a moment
  }
  return true;
}

void TestDriver::RunFrames(int frames) {
  for (int i = 0; i < frames; ++i) runtime_->Step();
}

void TestDriver::RunSeconds(double seconds) {
  // The 1e-9 slack absorbs rounding: if 60 steps of 1/60 s add up to a hair under 1, no 61st frame
  // is run.
  const double end = Time::Now() + seconds;
  while (Time::Now() + 1e-9 < end) runtime_->Step();
}

bool TestDriver::Screenshot(const std::string& path, std::string* error) {
  return runtime_->SaveScreenshot(path, error);
}

}  // namespace engine
