// scene.h — one loaded scene: a named owner of objects, tasks and hooks.
//
// A scene owns what its builder created: objects added with `Own` (the
// controller, the root of its node tree, audio sources), its task runner,
// the animations given it as owner (`tween.SetOwner(&scene)`) and anything
// registered with `OnUnload`. When the scene is unloaded, the unload hooks
// run first (newest first), then its tasks are cancelled and its animations
// killed, then the objects are destroyed, newest first — so a controller
// dies before the nodes it points at.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/task.h"

namespace engine {

class Scene {
 public:
  explicit Scene(std::string name) : name_(std::move(name)) {}
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& Name() const { return name_; }
  TaskRunner& Tasks() { return *tasks_; }

  // Takes ownership of `object` for the scene's lifetime; returns it.
  template <typename T>
  T& Own(std::unique_ptr<T> object) {
    T& ref = *object;
    objects_.push_back(std::shared_ptr<void>(std::move(object)));
    return ref;
  }
  template <typename T, typename... Args>
  T& Make(Args&&... args) {
    return Own(std::make_unique<T>(std::forward<Args>(args)...));
  }

  // Called when the scene unloads, before its tasks and objects die.
  void OnUnload(std::function<void()> fn) { unloadHooks_.push_back(std::move(fn)); }

 private:
  friend class SceneManager;
  void Teardown();

  std::string name_;
  std::unique_ptr<TaskRunner> tasks_ = std::make_unique<TaskRunner>();
  std::vector<std::shared_ptr<void>> objects_;
  std::vector<std::function<void()>> unloadHooks_;
  bool tornDown_ = false;
};

}  // namespace engine
