// scroll_view_input_field.h — a text field inside a scrolling list (the
// forms of the account screens).
//
//   auto& name = ScrollViewInputField::Add(ui::Field(list->Content(), "Name", ui::Key("Profile.Name")));
//
// A text field takes the keyboard as soon as a finger goes down on it, so a
// list could not be scrolled by a drag that starts on a field. This one
// keeps its field disabled while it is not in use: a drag passes to the
// list; a tap (press and release without moving) enables the field and
// gives it the focus; when the edit ends the field is disabled again.
#pragma once
#include "engine/core/signal.h"
#include "engine/ui/input_field.h"

namespace spl {

class ScrollViewInputField : public engine::NodeComponent {
 public:
  static ScrollViewInputField& Add(engine::InputField& field);

  explicit ScrollViewInputField(engine::InputField& field);

  engine::InputField& inputField;

  // The tap: enables the field and focuses it.
  void OnPointerClick();
  void OnEndEdit();

 private:
  engine::Connection click_, endEdit_;
};

}  // namespace spl
