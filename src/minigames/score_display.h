// score_display.h — the plain points badge: a round badge with a number.
//
//   ScoreDisplay badge = ScoreDisplay::Make(card, "ScoreDisplay", 260);
//   badge.text.SetText("3");
//
// The result screen shows the points of a result on a big one and flies
// small copies to the bars of the players who scored (result.h).
#pragma once
#include <string>

#include "engine/core/math.h"
#include "engine/ui/image.h"
#include "engine/ui/node.h"
#include "engine/ui/text.h"

namespace spl {

struct ScoreDisplay {
  engine::Node& rectTransform;  // the badge (its pivot is its centre)
  engine::Image& fill;          // the disc; tint it
  engine::Text& text;           // the number, white, bold

  // A badge `size` across, in the accent colour, with a white rim; the
  // number's font size is half the size.
  static ScoreDisplay Make(engine::Node& parent, std::string name, float size);
};

// The text of a score change: "-2" for a loss, "3" for a gain (no plus sign).
std::string ScoreChangeText(int change);

}  // namespace spl
