/*
 * Moves one field between two states through its interactable flag: the constructor and the end of
 * an edit clear it, a click sets it and then activates the field. The component holds both event
 * connections.
 */
#include "ui/widgets/scroll_view_input_field.h"

#include "engine/ui/pointer_event.h"

namespace spl {

using namespace engine;

ScrollViewInputField& ScrollViewInputField::Add(InputField& field) {
  return field.AddComponent<ScrollViewInputField>(field);
}

ScrollViewInputField::ScrollViewInputField(InputField& field) : inputField(field) {
  // Disabled only to let drags through: it looks as a field always does.
  inputField.colors.disabled = inputField.colors.normal;
  inputField.SetInteractable(false);
  click_ = Connection(inputField.Events().click, [this](PointerEvent&) { OnPointerClick(); });
  endEdit_ = Connection(inputField.onEndEdit, [this](const std::string&) { OnEndEdit(); });
}

void ScrollViewInputField::OnPointerClick() {
  // A click during a running edit changes nothing.
  if (inputField.IsFocused()) return;
  inputField.SetInteractable(true);
  inputField.ActivateInputField();
}

void ScrollViewInputField::OnEndEdit() { inputField.SetInteractable(false); }

}  // namespace spl
