/*
 * Stacks a rim, a coloured fill and a centred label into one round badge and returns references to
 * them, so the result is usable only while those nodes live. A small helper turns a score change
 * into text.
 */
#include "minigames/score_display.h"

#include "engine/render/shapes.h"
#include "engine/ui/theme.h"
#include "engine/ui/ui.h"

namespace spl {

using namespace engine;

ScoreDisplay ScoreDisplay::Make(Node& parent, std::string name, float size) {
  const Theme& theme = Theme::Default();
  Node& badge = ui::Group(parent, std::move(name)).NoHit();
  badge.Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {size, size});
  // The white rim is a larger disc behind the coloured one.
  Image& rim = ui::Box(badge, "Rim", theme.panel).Sprite(Shapes::Disc(size)).Fill();
  rim.SetType(ImageType::Sliced);
  rim.SetShadow({theme.shadow, {0, -6}, 14, size / 2});
  // The fill is inset by 6 % of the size on each side, which leaves the rim visible: at size 260
  // the ring is 15.6 wide.
  const float inset = size * 0.06f;
  Image& fill = ui::Box(badge, "Fill", theme.accent).Sprite(Shapes::Disc(size)).Fill(inset, inset, inset, inset);
  fill.SetType(ImageType::Sliced);
  Text& text = ui::Label(badge, "Text", std::string("0"), TextStyle::Title)
                   .Fill()
                   .FontSize(size * 0.5f)
                   .Wrap(false)
                   .Tint(theme.accentText)
                   .Align(TextAlign::MiddleCenter);
  return {badge, fill, text};
}

std::string ScoreChangeText(int change) { return std::to_string(change); }

}  // namespace spl
