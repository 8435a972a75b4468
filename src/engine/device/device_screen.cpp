/*
 * Keeps the orientation and the sleep setting in file-local variables, announces orientation
 * changes through a signal, and passes the sleep setting on to SDL's screen saver switch.
 */
#include "engine/device/device_screen.h"

#include <SDL.h>

namespace engine {
namespace {
ScreenOrientation orientation = ScreenOrientation::Portrait;
SleepTimeout sleepTimeout = SleepTimeout::SystemSetting;
}  // namespace

ScreenOrientation DeviceScreen::Orientation() { return orientation; }

void DeviceScreen::SetOrientation(ScreenOrientation o) {
  if (o == orientation) return;
  orientation = o;
  // Emitted after the store, so a listener that calls Orientation() already reads the new value.
  OrientationChanged().Emit(o);
}

Signal<ScreenOrientation>& DeviceScreen::OrientationChanged() {
  static Signal<ScreenOrientation> signal;
  return signal;
}

SleepTimeout DeviceScreen::GetSleepTimeout() { return sleepTimeout; }

void DeviceScreen::SetSleepTimeout(SleepTimeout timeout) {
  sleepTimeout = timeout;
  ApplySleepTimeout();
}

void DeviceScreen::ApplySleepTimeout() {
  // The setting stays stored without video, so a later call can still apply it.
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  if (sleepTimeout == SleepTimeout::NeverSleep)
    SDL_DisableScreenSaver();
  else
    SDL_EnableScreenSaver();
}

}  // namespace engine
