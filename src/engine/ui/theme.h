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
#include "engine/ui/text.h"

namespace engine {

// The text styles of every screen. Sizes are chosen to read from a seat at
// the table: nothing a player must read is below 44 units.
enum class TextStyle {
  Title,     // the one big word of a splash or logo (120, bold)
  Headline,  // a screen's or panel's headline (84, bold, centred)
  Subhead,   // a headline inside a panel (60, bold)
  Body,      // running text (48)
  Button,    // the label of a button (52, bold, white, centred, one line)
  Caption,   // notes under a control, hints (44, muted)
};

struct TextStyleSpec {
  float size = 48;
  FontStyle weight = FontStyle::Regular;
  Color color;
  TextAlign align = TextAlign::UpperLeft;
  bool wrap = true;
};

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
  Color error = Color::Hex(0xC0392B);           // messages and borders of fields in error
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

  TextStyleSpec title{120, FontStyle::Bold, text, TextAlign::MiddleCenter, true};
  TextStyleSpec headline{84, FontStyle::Bold, text, TextAlign::MiddleCenter, true};
  TextStyleSpec subhead{60, FontStyle::Bold, text, TextAlign::MiddleCenter, true};
  TextStyleSpec body{48, FontStyle::Regular, text, TextAlign::UpperCenter, true};
  TextStyleSpec button{52, FontStyle::Bold, accentText, TextAlign::MiddleCenter, false};
  TextStyleSpec caption{44, FontStyle::Regular, mutedText, TextAlign::UpperCenter, true};

  const TextStyleSpec& Style(TextStyle style) const;

  static const Theme& Default();
};

}  // namespace engine
