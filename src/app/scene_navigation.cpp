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
  if (!SceneManager::IsRegistered(scene)) {
    // A screen that is not part of this build: rather than an empty table
    // (or the left screen, which may lead here again at once), the player
    // goes back to the main menu, which says why; without one, to the
    // screen they left.
    const std::string fallback = SceneManager::IsRegistered(fallbackScene_) ? fallbackScene_ : leavingName;
    engine::Log::Error("No screen \"" + scene + "\": back to \"" + fallback + "\"");
    if (SceneManager::IsRegistered(fallback)) {
      MissingScene().Emit(scene);
      scene = fallback;
      isForwards = false;
      isForwardsSwitch_ = false;
    }
  }
  co_await LoadScene(std::move(scene), false, isForwards);
}

engine::Task<> SceneNavigation::UnloadAllAboveBase() {
  while (SceneManager::Count() > 1) co_await SceneManager::Unload(SceneManager::At(1));
  SceneManager::SetActive(SceneManager::At(0));
}

}  // namespace spl
