// phase_displays.h — two small displays of the phase: its number
// (`PhaseHeadline`) and what an answer is worth in it (`PhaseScoreDisplay`:
// the points a right answer wins, or a wrong one costs, with the sign).
// The phase splash and the tutorial's phase screens use them.
//
//   PhaseHeadline& phase = PhaseHeadline::Add(column, "PhaseHeadline");
//   phase.Show();                              // pops in
//
// Both read the game when they are built (their screen starts); `Refresh`
// reads it again. Show: the panel is there at once, then the first part
// (headline / sign) grows from 0 at 0 s and the second (number / points) at
// 0.1 s, each over 0.4 s with out-back easing. Hide: the standard fade.
//
// Node layout: PhaseHeadline/{Headline, Number}; PhaseScoreDisplay/{Sign,
// Score, Caption}.
#pragma once
#include <string>

#include "engine/anim/tween.h"
#include "engine/ui/node.h"
#include "engine/ui/text.h"

namespace spl {

class PhaseHeadline : public engine::NodeComponent {
 public:
  static PhaseHeadline& Add(engine::Node& parent, std::string name = "PhaseHeadline");
  PhaseHeadline(engine::Node& canvasGroup, engine::Node& headline, engine::Text& number)
      : canvasGroup(canvasGroup), headline(headline), number(number) {}

  engine::Node& canvasGroup;
  engine::Node& headline;
  engine::Text& number;

  void Refresh();
  engine::Sequence Show();
  engine::Tween Hide();
};

class PhaseScoreDisplay : public engine::NodeComponent {
 public:
  static PhaseScoreDisplay& Add(engine::Node& parent, bool isCorrect, std::string name = "PhaseScoreDisplay");
  PhaseScoreDisplay(engine::Node& canvasGroup, engine::Text& sign, engine::Text& scoreDisplay, bool isCorrect)
      : rectTransform(canvasGroup), canvasGroup(canvasGroup), sign(sign), scoreDisplay(scoreDisplay), isCorrect(isCorrect) {}

  engine::Node& rectTransform;
  engine::Node& canvasGroup;
  engine::Text& sign;
  engine::Text& scoreDisplay;
  bool isCorrect;

  // |GetMiniGameScore(isCorrect, false)| of the current phase.
  void Refresh();
  engine::Sequence Show();
  engine::Tween Hide();
};

}  // namespace spl
