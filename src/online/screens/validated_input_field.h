// validated_input_field.h — a text field of the account forms with a red
// frame that marks it when what was entered is refused.
//
//   auto& email = ValidatedInputField::Add(column, "EmailAddress",
//                                          ui::Key("Account.EmailAddress"), ContentType::EmailAddress);
//   email.Mark();      // fades the red frame in
//   email.Clear();     // fades it out
//
// The frame lies over the field's own border and takes no touches.
#pragma once
#include <string>

#include "engine/anim/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/node.h"
#include "engine/ui/ui.h"

namespace spl {

class ValidatedInputField : public engine::NodeComponent {
 public:
  // Builds the field (a standard ui::Field with `placeholder`) as the last
  // child of `parent`, its frame hidden; returns its controller, which lives
  // on the field node.
  static ValidatedInputField& Add(engine::Node& parent, std::string name, const engine::ui::Key& placeholder,
                                  engine::ContentType type = engine::ContentType::Standard);

  engine::InputField& inputField;
  engine::Image& errorBorder;

  const std::string& Text() const { return inputField.GetText(); }
  void SetText(std::string text) { inputField.SetText(std::move(text)); }

  engine::Tween Mark();
  engine::Tween Clear();
  // Hides the frame at once (no fade).
  void HideBorder();
  // Empties the text and hides the frame at once.
  void DoReset();

  ValidatedInputField(engine::InputField& field, engine::Image& border) : inputField(field), errorBorder(border) {}
};

}  // namespace spl
