// controls.h — ready-made controls in the theme's look, built from the
// widgets: what a screen builder calls to lay out its nodes in code.
//
// Each function creates the control as the last child of `parent`, sized
// sensibly, and returns it; place it with `Node::Place` or `FillParent`.
// The parts of a control have fixed names, so a test or a screen can find
// them ("Label", "Checkmark", "Handle", "Viewport/Content", ...).
#pragma once
#include <string>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/theme.h"
#include "engine/ui/toggle.h"

namespace engine::controls {

// A gradient over the whole parent, drawn behind everything after it.
Image& Background(Node& parent, const Theme& theme = Theme::Default());
// A rounded panel with a soft shadow.
Image& Panel(Node& parent, std::string name, const Theme& theme = Theme::Default());
// A text label in the theme's font and colour.
Text& Label(Node& parent, std::string name, std::string text, float size, const Theme& theme = Theme::Default());
// A rounded button with a centred, bold label (child "Label"), 600 x 150.
Button& TextButton(Node& parent, std::string name, std::string label, const Theme& theme = Theme::Default());
// The same in another colour (the label stays white).
Button& TextButton(Node& parent, std::string name, std::string label, const Color& fill,
                   const Theme& theme = Theme::Default());

// A check box with a label: the toggle (700 x 110, transparent) holds "Box"
// (with "Box/Checkmark") and "Label". Put several in one ToggleGroup for
// radio buttons.
Toggle& Checkbox(Node& parent, std::string name, std::string label, const Theme& theme = Theme::Default());
// An on/off switch, 170 x 96: the toggle is the track, "Knob" slides.
Toggle& Switch(Node& parent, std::string name, const Theme& theme = Theme::Default());
// A horizontal slider, 700 x 90: "Track", "Track/Fill", "Track/Handle".
Slider& HorizontalSlider(Node& parent, std::string name, const Theme& theme = Theme::Default());
// A one-line text field, 800 x 130: "Border", "TextArea" (clipping) with
// "TextArea/Placeholder", "TextArea/Text" and "TextArea/Caret".
InputField& TextField(Node& parent, std::string name, std::string placeholder, const Theme& theme = Theme::Default());
// A vertical list that scrolls: the scroll view (800 x 700) holds "Viewport"
// (a mask of the list's rounded shape) and "Viewport/Content", a column that
// grows with its items and sizes their widths. Add items to `Content()`.
ScrollView& VerticalList(Node& parent, std::string name, const Theme& theme = Theme::Default());

}  // namespace engine::controls
