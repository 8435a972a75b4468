// scene_manager.h — scenes registered by name, loaded additively on top of
// each other, unloaded, and one of them active.
//
//   auto load = SceneManager::Load("Dashboard", {.forwards = true});
//   load.SetAllowActivation(false);
//   co_await WaitWhile([&] { return load.Progress() < 0.9f; });
//   load.SetAllowActivation(true);
//   co_await load;                      // the scene is built and loaded
//   SceneManager::SetActive(load.GetScene());
//
// A load runs over frames (advanced by `Update`, once a frame, before the
// tasks): progress goes to 0.9 in the first frame and stays there while
// activation is held; once allowed, the next frame builds the scene (runs
// its builder) and the load is done. Destroying an unfinished load handle —
// for example because the task that awaits it was cancelled — cancels the
// load: the scene is never built.
//
// An unload runs its scene's teardown in the next `Update` (never inside
// the caller's stack, so a scene's own task may ask for it), then reports it
// through `SceneUnloaded`.
//
// `RequestRestart` unloads every scene, the base scene and its singletons
// included, in the next `Update`, then loads the base scene afresh.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/signal.h"
#include "engine/core/task.h"
#include "engine/scene/scene.h"

namespace engine {

using SceneBuilder = std::function<void(Scene&)>;

struct SceneLoadInfo {
  bool forwards = true;  // direction of the switch (for the trace)
  bool overlay = false;  // loaded on top of a screen that stays
};

namespace detail {
struct SceneLoadState {
  std::string name;
  SceneLoadInfo info;
  float progress = 0;
  bool allowActivation = true;
  bool done = false;
  bool failed = false;
  bool cancelled = false;
  Scene* scene = nullptr;
};
struct SceneUnloadState {
  Scene* scene = nullptr;
  bool done = false;
};
}  // namespace detail

// A scene load in progress; awaitable; cancels the load when destroyed early.
class SceneLoad : public WaitNode {
 public:
  SceneLoad() = default;
  explicit SceneLoad(std::shared_ptr<detail::SceneLoadState> s) : state_(std::move(s)) {}
  SceneLoad(SceneLoad&&) noexcept = default;
  SceneLoad& operator=(SceneLoad&& o) noexcept;
  ~SceneLoad() override;

  float Progress() const { return state_ ? state_->progress : 0; }
  bool IsDone() const { return !state_ || state_->done; }
  // False when the name is not registered (the load is done at once).
  bool Succeeded() const { return state_ && state_->done && !state_->failed; }
  void SetAllowActivation(bool allow) {
    if (state_) state_->allowActivation = allow;
  }
  Scene* GetScene() const { return state_ ? state_->scene : nullptr; }

  bool await_ready() const noexcept { return IsDone(); }
  bool Ready() override { return IsDone(); }

 private:
  std::shared_ptr<detail::SceneLoadState> state_;
};

// A scene unload in progress; awaitable.
class SceneUnload : public WaitNode {
 public:
  SceneUnload() = default;
  explicit SceneUnload(std::shared_ptr<detail::SceneUnloadState> s) : state_(std::move(s)) {}
  bool IsDone() const { return !state_ || state_->done; }
  bool await_ready() const noexcept { return IsDone(); }
  bool Ready() override { return IsDone(); }

 private:
  std::shared_ptr<detail::SceneUnloadState> state_;
};

class SceneManager {
 public:
  static void Register(const std::string& name, SceneBuilder builder);
  static bool IsRegistered(const std::string& name);
  static std::vector<std::string> RegisteredNames();
  // The scene that a restart loads first.
  static void SetBaseScene(const std::string& name);

  static SceneLoad Load(const std::string& name, SceneLoadInfo info = {});
  static SceneUnload Unload(Scene* scene);

  static Scene* Active();
  static void SetActive(Scene* scene);
  // The scene whose task is running now, else the active one: the owner
  // for things a screen's code makes while another scene is active (a
  // screen's start task runs before it is made active).
  static Scene* Current();
  static int Count();
  // Loaded scenes in load order; index 0 is the base scene.
  static Scene* At(int index);
  static Scene* FindLoaded(const std::string& name);

  // Releases what no scene references any more (texture and clip caches
  // register their release here); completes in the next frame.
  static void AddAssetReleaser(std::function<void()> release);
  class AssetRelease : public NextFrame {};
  static AssetRelease UnloadUnusedAssets();

  static void RequestRestart();
  static bool RestartPending();

  // A scene has been unloaded (its name).
  static Signal<const std::string&>& SceneUnloaded();

  // Advances loads and unloads; the frame loop calls it before the tasks.
  static void Update();
  // The next Update has something to do (a load that is not held back
  // before its activation, an unload, a restart): the frame loop does not
  // sleep meanwhile.
  static bool HasPendingWork();
  // Unloads everything at once (end of the run, tests).
  static void Shutdown();
};

}  // namespace engine
