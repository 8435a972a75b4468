#include "engine/scene/scene.h"

#include "engine/anim/tweens.h"

namespace engine {

void Scene::Teardown() {
  if (tornDown_) return;
  tornDown_ = true;
  for (auto it = unloadHooks_.rbegin(); it != unloadHooks_.rend(); ++it) (*it)();
  unloadHooks_.clear();
  tasks_->StopAll();
  Tweens::KillOwner(this);  // animations owned by the scene (node tweens die with their nodes)
  while (!objects_.empty()) objects_.pop_back();
  tasks_.reset();
}

Scene::~Scene() { Teardown(); }

}  // namespace engine
