// widget_sample.h — "WidgetSample": one screen that shows every standard
// control in the house style, for looking at the toolkit and for smoke runs
// (`spielleiter --headless --scene WidgetSample --seconds 2 --screenshot x.png`).
// "WidgetSamplePulse" is the same screen with one small dot pulsing for ever:
// what a screen with a single looping animation costs (bench/idle_cpu.sh).
#pragma once

namespace engine {

// Registers the scenes "WidgetSample" and "WidgetSamplePulse".
void RegisterWidgetSample();

}  // namespace engine
