// progress_display.h — how far the game has come: one row per phase, one
// indicator per mini-game; played ones are full, the rest empty, and the
// current one carries a marker ring.
//
// Node layout: <name>/Rows/Row<phase>/Indicator<j>/{Full|Empty, Current}
// (phase from 0, j from 1).
#pragma once
#include <string>

#include "engine/ui/node.h"

namespace spl {

class ProgressDisplay : public engine::NodeComponent {
 public:
  static constexpr float INDICATOR = 28;

  // Built for the game's current mini-game (`MiniGameNumber`).
  static ProgressDisplay& Add(engine::Node& parent, std::string name = "ProgressDisplay");
  ProgressDisplay(engine::Node& rectTransform, engine::Node& rows)
      : rectTransform(rectTransform), canvasGroup(rectTransform), progressIndicatorVerticalGroup(rows) {}

  engine::Node& rectTransform;
  engine::Node& canvasGroup;
  engine::Node& progressIndicatorVerticalGroup;

  // Rows for `phaseCount` phases of `perPhase` mini-games at `miniGameNumber`.
  void Build(int phaseCount, int perPhase, int miniGameNumber);
};

}  // namespace spl
