// result_icon.h — a tick or a cross, drawn stroke by stroke (the result
// bars of the battle games, the cards of the board).
//
//   ResultIcon& tick = ResultIcon::Add(bar, "CorrectIcon", ResultIcon::Kind::Tick, 120);
//   tick.Init(player.Color);
//   sequence.Append(tick.Show());
//
// Show activates the icon as it starts, grows each stroke from zero length
// to its full length (0.25 s each, one after the other) and fades the
// panel in over the first 0.25 s. Hide fades it out (0.25 s) and
// deactivates it. The icon starts hidden.
#pragma once
#include <string>
#include <vector>

#include "engine/anim/tween.h"
#include "engine/core/math.h"
#include "engine/ui/image.h"
#include "engine/ui/node.h"

namespace spl {

class ResultIcon : public engine::NodeComponent {
 public:
  enum class Kind { Tick, Cross };

  // An icon `size` across, centred in `parent`.
  static ResultIcon& Add(engine::Node& parent, std::string name, Kind kind, float size);
  ResultIcon(engine::Node& canvasGroup, std::vector<engine::Image*> strokes);
  ~ResultIcon() override;

  engine::Node& canvasGroup;
  std::vector<engine::Image*> strokes;  // drawn in this order

  // Tints every stroke.
  void Init(const engine::Color& color);
  engine::Sequence Show();
  engine::Tween Hide();

 private:
  std::vector<float> lengths_;  // each stroke's full length
};

}  // namespace spl
