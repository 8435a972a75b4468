// ui_fades.h — the standard show and hide of panels and graphics.
//
// Every fade is linear, 0.25 s, and first replaces a running fade of the
// same element. Showing a panel activates it and makes it interactive as the
// fade starts; hiding makes it non-interactive at once and deactivates it
// when the fade completes (also when it was hidden already).
#pragma once
#include "engine/anim/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/node.h"

namespace spl::Fades {

inline constexpr double DURATION = 0.25;

engine::Tween Show(engine::Node& panel);
engine::Tween Hide(engine::Node& panel);
// A single graphic fades its own colour's alpha (named apart from the
// panel fades, since every graphic is a node too).
engine::Tween ShowGraphic(engine::Graphic& graphic);
engine::Tween HideGraphic(engine::Graphic& graphic);
// At once: shown = active, interactive, alpha 1; hidden = the opposite.
void Init(engine::Node& panel, bool isShown);
void InitGraphic(engine::Graphic& graphic, bool isShown);
// A "done yet?" test for the scene switch.
// (Any tween or sequence handle.)
template <typename T>
auto Done(T t) {
  return [t]() mutable { return !t.IsActive(); };
}

}  // namespace spl::Fades
