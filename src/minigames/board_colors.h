// board_colors.h — readable text on the players' colours.
#pragma once
#include "engine/core/math.h"
#include "engine/ui/theme.h"

namespace spl {

// White on dark fills, the theme's dark brown on light ones (the yellow
// player), so a label reads on every player's colour and on the neutral grey.
inline engine::Color TextOn(const engine::Color& fill) {
  const float luminance = 0.2126f * fill.r + 0.7152f * fill.g + 0.0722f * fill.b;
  return luminance > 0.6f ? engine::Theme::Default().text : engine::Theme::Default().accentText;
}

}  // namespace spl
