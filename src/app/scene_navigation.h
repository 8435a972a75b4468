// scene_navigation.h — moving between screens.
//
// Every screen is a scene loaded on top of the base scene. A switch waits
// for the leaving screen's hide animation, unloads it, makes the scene
// below active, releases unused assets, runs an optional action, then loads
// the next screen and makes it active. Overlays (random events, credits)
// are loaded on top of a screen and unloaded again. The tasks run on the
// runner that is passed in (GameManager's), so they survive the screen that
// asked for them.
#pragma once
#include <functional>
#include <string>

#include "engine/core/signal.h"
#include "engine/core/task.h"

namespace spl {

// "Done yet?" — normally the completion of the calling screen's hide
// animation. An empty function means nothing to wait for.
using WaitFor = std::function<bool()>;

class SceneNavigation {
 public:
  // Unload the active scene (after `waitFor`), run `unloadComplete`, load
  // `scene` and make it active. `isForwards` is visible as
  // `IsForwardsSwitch()` before the old scene unloads. A `scene` that is not
  // registered is logged as an error and the screen that was left loads
  // again, entered backwards, so the player is never left without a screen.
  static engine::Task<> SwitchActiveScene(std::string scene, bool isForwards, WaitFor waitFor,
                                          std::function<void()> unloadComplete);
  // Load an overlay on top of the current scene and make it active.
  static engine::Task<> LoadScene(std::string scene, bool overlay = true, bool isForwards = true);
  // Close the active scene (an overlay) and return to the one underneath.
  static engine::Task<> UnloadActiveScene(WaitFor waitFor);
  // Unload every scene above the base scene (lowest first).
  static engine::Task<> UnloadAllAboveBase();

  static engine::Task<> Wait(WaitFor waitFor);

  static bool IsForwardsSwitch() { return isForwardsSwitch_; }

  // Where a switch to a screen that does not exist goes instead (the main
  // menu; entered backwards), and the signal that tells of it with the
  // missing name. Without that screen the switch returns to the left one.
  static void SetFallbackScene(std::string scene) { fallbackScene_ = std::move(scene); }
  static engine::Signal<const std::string&>& MissingScene() {
    static engine::Signal<const std::string&> signal;
    return signal;
  }

  // Called by an unload-complete action: the switch in progress goes to
  // `scene` instead (for example back to the menu when a game cannot start).
  static void Redirect(std::string scene) { redirect_ = std::move(scene); }

 private:
  static inline bool isForwardsSwitch_ = true;
  static inline std::string redirect_;
  static inline std::string fallbackScene_;
};

}  // namespace spl
