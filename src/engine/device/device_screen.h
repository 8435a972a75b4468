// device_screen.h — screen orientation and sleep time-out.
//
// Orientation: the device lies flat in the middle of the table, and the app
// turns its picture by 180 degrees towards a player on the far side. This is
// the one place that holds which way up the picture is; the renderer reads
// `DeviceScreen::Orientation()` and listens to `OrientationChanged()` to turn it.
// On a desktop nothing physical turns: the value changes only when the app
// sets it, and it starts as Portrait.
//
// Sleep time-out: the app keeps the screen awake while it runs
// (`SetSleepTimeout(SleepTimeout::NeverSleep)` at start-up). With SDL's video
// subsystem running, that switches the screen saver off (SDL_DisableScreenSaver);
// without video (headless) only the setting is kept, and the renderer calls
// `ApplySleepTimeout()` once its window exists.
#pragma once
#include "engine/core/screen_orientation.h"
#include "engine/core/signal.h"

namespace engine {



enum class SleepTimeout {
  NeverSleep,     // keep the screen on while the app runs
  SystemSetting,  // let the system's own time-out apply
};

class DeviceScreen {
 public:
  static ScreenOrientation Orientation();
  // Sets the orientation; emits OrientationChanged only when it changes.
  static void SetOrientation(ScreenOrientation orientation);
  // Emitted after a change, with the new orientation.
  static Signal<ScreenOrientation>& OrientationChanged();

  static SleepTimeout GetSleepTimeout();
  // Stores the setting and applies it at once when video runs.
  static void SetSleepTimeout(SleepTimeout timeout);
  // Applies the stored setting to the video subsystem; does nothing without it.
  static void ApplySleepTimeout();
};

}  // namespace engine
