// answer_button.h — one of the four answers of a quiz (also the answers of
// the picture game and of the extra question).
//
//   AnswerButton& a = AnswerButton::Add(slot, "Answer0", "A", neutralColor);
//   a.button.onClick.Connect([this, &a] { OnAnswerClick(a); });
//   a.SetColor(player->Color);
//   sequence.Insert(0.25, a.Show());
//
// A rounded bar in the answering player's colour: the letter in a white
// disc on the left, the answer's text, and room on the right for the tick
// or cross of the verdict. It fills its parent (a slot of the answer list);
// Show grows it out of its left edge.
//
// Solve(isSelected, isFinal, revealColor):
//   chosen and right   a tick in the bar's colour, a short double pulse
//   chosen and wrong   grey, a cross, a shake sideways
//   not chosen         grey; the right one, when `isFinal`, shows a tick in
//                      `revealColor` half a second later, its letter turns
//                      that colour and it pulses (after a wrong first answer
//                      nothing gives the right one away: the substitute
//                      answers the same question)
#pragma once
#include <string>

#include "engine/anim/tween.h"
#include "engine/core/math.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/node.h"
#include "engine/ui/text.h"
#include "minigames/result_icon.h"

namespace spl {

class AnswerButton : public engine::NodeComponent {
 public:
  static constexpr float ICON_SIZE = 110;

  // Fills `slot`; `enumeration` is the letter shown ("A").
  static AnswerButton& Add(engine::Node& slot, std::string name, const std::string& enumeration,
                           engine::Color neutralColor);
  AnswerButton(engine::Button& button, engine::Image& fill, engine::Image& enumerationDisc,
               engine::Text& enumeration, engine::Text& text, engine::Node& iconSlot, engine::Color neutral);

  engine::Node& rectTransform;
  engine::Button& button;
  engine::Image& fill;
  engine::Image& enumerationDisc;
  engine::Text& enumeration;
  engine::Text& text;
  engine::Node& iconSlot;
  ResultIcon* resultIcon = nullptr;
  engine::Color color;
  engine::Color neutralColor;
  bool IsCorrect = false;

  // Stores the colour and tints fill, letter and text at once.
  void SetColor(const engine::Color& c);
  engine::Sequence Show();
  engine::Sequence Select();
  engine::Sequence Deselect();
  // Fill and letter (and the text, for contrast) to `c` over 0.25 s.
  engine::Sequence Colorize(const engine::Color& c);
  void Solve(bool isSelected, bool isFinal, const engine::Color& revealColor);
  // The tick or cross goes.
  void DoReset();

 private:
  void PlaceIcon(ResultIcon::Kind kind);
};

}  // namespace spl
