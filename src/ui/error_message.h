// error_message.h — the message line of every form: a short red text under
// the fields that says what went wrong.
//
//   auto& error = ErrorMessage::Add(column);
//   error.Show(LocalizationManager::Instance()->GetLocalizedString(connectionFailedKey));
//
// `Show` puts the text in and fades the line in; it shakes the text
// sideways once (7 units, 0.5 s, 10 swings) unless a shake is still running,
// so two messages in quick succession change the text but shake only once.
#pragma once
#include <string>

#include "engine/anim/tween.h"
#include "engine/ui/node.h"
#include "engine/ui/text.h"

namespace spl {

class ErrorMessage : public engine::NodeComponent {
 public:
  // Builds the line, hidden, as the last child of `parent` (a column takes
  // it like any label) and returns its controller.
  static ErrorMessage& Add(engine::Node& parent, std::string name = "ErrorMessage");

  engine::Node& canvasGroup;
  engine::Text& text;
  engine::Tween punch;

  // Shows `errorMessage`; returns the fade.
  engine::Tween Show(const std::string& errorMessage);
  engine::Tween Hide();
  // Hidden at once, no fade.
  void DoReset();

  ErrorMessage(engine::Node& group, engine::Text& text) : canvasGroup(group), text(text) {}
};

}  // namespace spl
