#include "app/scene_navigation.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/scene/scene_manager.h"

namespace spl {

using engine::SceneManager;

engine::Task<> SceneNavigation::Wait(WaitFor waitFor) {
  if (waitFor && !waitFor()) co_await engine::WaitUntil([&waitFor] { return waitFor(); });
}

engine::Task<> SceneNavigation::UnloadActiveScene(WaitFor waitFor) {
  co_await Wait(std::move(waitFor));
  if (engine::Scene* active = SceneManager::Active(); active && SceneManager::Count() > 1) {
    co_await SceneManager::Unload(active);
  }
  SceneManager::SetActive(SceneManager::At(SceneManager::Count() - 1));
  co_await SceneManager::UnloadUnusedAssets();
}

engine::Task<> SceneNavigation::LoadScene(std::string scene, bool overlay, bool isForwards) {
  auto load = SceneManager::Load(scene, {.forwards = isForwards, .overlay = overlay});
  co_await load;
  if (load.Succeeded()) SceneManager::SetActive(SceneManager::At(SceneManager::Count() - 1));
}

engine::Task<> SceneNavigation::SwitchActiveScene(std::string scene, bool isForwards, WaitFor waitFor,
                                                  std::function<void()> unloadComplete) {
  isForwardsSwitch_ = isForwards;
  engine::Scene* leaving = SceneManager::Count() > 1 ? SceneManager::Active() : nullptr;
  const std::string leavingName = leaving ? leaving->Name() : std::string();
  co_await UnloadActiveScene(std::move(waitFor));
  redirect_.clear();
  if (unloadComplete) unloadComplete();
  if (!redirect_.empty()) scene = std::exchange(redirect_, std::string());
  if (!SceneManager::IsRegistered(scene) && SceneManager::IsRegistered(leavingName)) {
    // A screen that is not part of this build: the player gets the screen
    // they left back (entered backwards) instead of an empty table.
    engine::Log::Error("No screen \"" + scene + "\": back to \"" + leavingName + "\"");
    scene = leavingName;
    isForwards = false;
    isForwardsSwitch_ = false;
  }
  co_await LoadScene(std::move(scene), false, isForwards);
}

engine::Task<> SceneNavigation::UnloadAllAboveBase() {
  while (SceneManager::Count() > 1) co_await SceneManager::Unload(SceneManager::At(1));
  SceneManager::SetActive(SceneManager::At(0));
}

}  // namespace spl
