// theme.h — the look of the standard controls: a warm, high-contrast board
// game style with rounded panels, soft shadows and one friendly typeface.
//
// Sizes are canvas units of the 1080 x 1920 portrait canvas, chosen to read
// from a seat at the table (body text 48, headlines 84, buttons 150 tall).
// Colours include the Okabe-Ito player colours, which stay apart for
// colour-blind players.
#pragma once
#include <memory>

#include "engine/core/math.h"
#include "engine/render/font.h"

namespace engine {

struct Theme {
  std::shared_ptr<Font> font = Font::Quicksand();
  Color background = Color::Hex(0xF4E6D0);      // warm paper
  Color backgroundBottom = Color::Hex(0xE9D3B4);
  Color panel = Color::Hex(0xFFFAF2);
  Color shadow{0.24f, 0.14f, 0.06f, 0.28f};
  Color text = Color::Hex(0x3A2B22);            // dark brown, not black
  Color mutedText = Color::Hex(0x8A7562);
  Color accent = Color::Hex(0xD55E00);          // vermillion
  Color accentText = Color::Hex(0xFFFFFF);
  Color secondary = Color::Hex(0x0072B2);       // blue
  Color positive = Color::Hex(0x009E73);        // bluish green
  Color highlight = Color::Hex(0xF0E442);       // yellow
  Color track = Color::Hex(0xE6D5BF);
  Color field = Color::Hex(0xFFFFFF);
  Color fieldBorder = Color::Hex(0xD2BC9E);
  Color separator = Color::Hex(0xEADBC6);

  float radius = 40;          // panels
  float buttonRadius = 36;
  float bodySize = 48;
  float headlineSize = 84;
  float smallSize = 38;
  float buttonHeight = 150;

  static const Theme& Default();
};

}  // namespace engine
