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
#include "engine/ui/text.h"
#include "engine/ui/theme.h"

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

}  // namespace engine::controls
