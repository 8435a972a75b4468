/*
 * Holds an orientation and a sleep setting for the Screen class, signalling changes of the first
 * and applying the second through SDL.
 */
#include "engine/device/screen.h"

#include <SDL.h>

namespace engine {
namespace {
// File-local, so these two values are separate from the pair in device_screen.cpp; setting one
// pair leaves the other as it was.
ScreenOrientation orientation = ScreenOrientation::Portrait;
SleepTimeout sleepTimeout = SleepTimeout::SystemSetting;
}  // namespace

ScreenOrientation Screen::Orientation() { return orientation; }

void Screen::SetOrientation(ScreenOrientation o) {
  // Setting the current value again emits nothing.
  if (o == orientation) return;
  orientation = o;
  OrientationChanged().Emit(o);
}

Signal<ScreenOrientation>& Screen::OrientationChanged() {
  static Signal<ScreenOrientation> signal;
  return signal;
}

SleepTimeout Screen::GetSleepTimeout() { return sleepTimeout; }

void Screen::SetSleepTimeout(SleepTimeout timeout) {
  sleepTimeout = timeout;
  ApplySleepTimeout();
}

void Screen::ApplySleepTimeout() {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  if (sleepTimeout == SleepTimeout::NeverSleep)
    SDL_DisableScreenSaver();
  else
    SDL_EnableScreenSaver();
}

}  // namespace engine
