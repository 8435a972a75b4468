// estimation_marker.h — one player's estimate on the EstimateIt board.
//
// EstimationMarker: a bar at the estimate's height with the player's badge
// on it, in a column of its own (the columns stand side by side right of
// the slider). EstimationValue: a number label in the player's colour; the
// live one follows the slider's handle, the per-player ones lie across the
// slider at each estimate and show while that player's result is held.
#pragma once
#include <string>

#include "engine/anim/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/node.h"
#include "engine/ui/text.h"
#include "game/player.h"

namespace spl {

class EstimationMarker : public engine::NodeComponent {
 public:
  static constexpr float WIDTH = 150;
  static constexpr float BAR = 16;
  static constexpr float ICON = 86;

  // A hidden marker in `group` (the column area; heights are relative to it).
  static EstimationMarker& Add(engine::Node& group, std::string name);
  EstimationMarker(engine::Node& rect, engine::Image& bar, engine::Node& iconContainer);

  engine::Node& rectTransform;
  engine::Image& bar;
  engine::Node& playerIconContainer;
  engine::Node* playerIcon = nullptr;

  void Init(float x, float normalizedY, const Player& player);
  engine::Sequence Show();
};

class EstimationValue : public engine::NodeComponent {
 public:
  static constexpr float HEIGHT = 100;

  // A label node in `parent`; `stretched` lays it across its parent's width.
  static EstimationValue& Add(engine::Node& parent, std::string name, bool stretched);
  EstimationValue(engine::Node& rect, engine::Image& background, engine::Text& text);

  engine::Node& rectTransform;
  engine::Node& canvasGroup;
  engine::Image& background;
  engine::Text& text;
  double value = 0;

  // Across the parent at the relative height, in the player's colour; hidden.
  void Init(float normalizedY, const Player& player);
  void Set(double v, int decimals, const std::string& unit);
  double Get() const { return value; }
};

}  // namespace spl
