/*
 * Builds an input field with an error frame as its child and controls how that frame appears: Mark
 * and Clear fade it, while HideBorder and DoReset switch it off at once.
 */
#include "online/screens/validated_input_field.h"

#include "app/shared/ui_fades.h"
#include "engine/render/shapes.h"

namespace spl {

using namespace engine;

ValidatedInputField& ValidatedInputField::Add(Node& parent, std::string name, const ui::Key& placeholder,
                                              ContentType type) {
  InputField& field = ui::Field(parent, std::move(name), placeholder, type);
  Image& border = ui::Box(field, "ErrorBorder", Theme::Default().error).Fill();
  border.SetSprite(Shapes::RoundedOutline(28, 7));
  // Slicing keeps the rounded corners undistorted when the frame is stretched over the field.
  border.SetType(ImageType::Sliced);
  Fades::InitGraphic(border, false);
  return field.AddComponent<ValidatedInputField>(field, border);
}

Tween ValidatedInputField::Mark() { return Fades::ShowGraphic(errorBorder); }
Tween ValidatedInputField::Clear() { return Fades::HideGraphic(errorBorder); }
void ValidatedInputField::HideBorder() { Fades::InitGraphic(errorBorder, false); }

void ValidatedInputField::DoReset() {
  inputField.SetText("");
  HideBorder();
}

}  // namespace spl
