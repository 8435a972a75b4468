// widget_sample.h — "WidgetSample": one screen that shows every standard
// control in the house style, for looking at the toolkit and for smoke runs
// (`spielleiter --headless --scene WidgetSample --seconds 2 --screenshot x.png`).
#pragma once

namespace engine {

// Registers the scene "WidgetSample" with the scene manager.
void RegisterWidgetSample();

}  // namespace engine
