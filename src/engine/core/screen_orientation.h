// screen_orientation.h — which way up the device shows the app.
#pragma once

namespace engine {

// Portrait upside down turns the whole frame, and the input, by 180 degrees.
enum class ScreenOrientation { Portrait, PortraitUpsideDown };

}  // namespace engine
