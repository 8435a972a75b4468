// driver.h — drives the whole app headless, for tests.
//
//   engine::TestDriver app;                        // headless, virtual clock
//   app.Load("WidgetSample");
//   app.Tap("WidgetSample/Panel/Button");          // a path of node names
//   app.Type("WidgetSample/Panel/Name", "Anna");
//   ASSERT_TRUE(app.RunUntil([&] { return done; }, 5.0));
//   app.Screenshot("out.png");
//
// The clock is virtual: every frame advances 1/60 s and nothing sleeps, so a
// test runs as fast as its frames compute and identically every time (HTTP
// replies are still real: `RunUntil` keeps stepping while it waits).
// Pointer actions are injected at the centre of the node, as a finger would
// touch it, and take the frames a real tap takes (down, up). Paths start at
// a canvas name ("Canvas/Child/Grandchild").
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/runtime/runtime.h"
#include "engine/scene/scene_manager.h"

namespace engine {

class TestDriver {
 public:
  // A headless runtime on the virtual clock; `render` false skips drawing.
  explicit TestDriver(bool render = true);
  ~TestDriver();

  Runtime& GetRuntime() { return *runtime_; }

  // Loads `scene`, makes it active and runs until it is built.
  Scene* Load(const std::string& scene, double timeout = 5.0);

  // The node at `path` ("Canvas/Panel/Button") among all live canvases, or null.
  Node* Find(const std::string& path) const;

  // Pointer actions at the centre of the node at `path` (false: no such node).
  bool Tap(const std::string& path);
  bool Press(const std::string& path);
  bool Release(const std::string& path);
  // Drags from the centre of `path` by `delta` (canvas units) in `steps` moves.
  bool Drag(const std::string& path, Vec2 delta, int steps = 8);
  // Taps the field at `path` (focusing it), types `text` and ends the edit with Enter.
  bool Type(const std::string& path, const std::string& text);

  // Frames until `condition()` holds or `seconds` of game time passed.
  bool RunUntil(const std::function<bool()>& condition, double seconds);
  void RunFrames(int frames);
  void RunSeconds(double seconds);

  bool Screenshot(const std::string& path, std::string* error = nullptr);

 private:
  bool CenterOf(const std::string& path, Vec2* physical) const;
  std::unique_ptr<Runtime> runtime_;
};

}  // namespace engine
