// password_assignment.h — the first panel of "AccountManagement" for a user
// who still has the password the server generated: the user chooses an own
// password (at least `minPasswordLength` characters), which replaces the
// stored one; then the scene leads on with `AccountManagement::Next(true)`.
// "Other account" goes to the account creation (and from there to login).
#pragma once
#include <string>

#include "engine/core/task.h"
#include "engine/ui/node.h"
#include "engine/ui/text.h"
#include "online/screens/validated_input_field.h"
#include "ui/error_message.h"

namespace spl {

class AccountManagement;

class PasswordAssignment {
 public:
  PasswordAssignment(engine::Node& parent, AccountManagement& accountManagement);

  engine::Node& canvasGroup;
  engine::Text& text;  // names the stored e-mail address
  ValidatedInputField& password;
  ErrorMessage& errorMessage;

  // Puts the stored e-mail address into `text` (the input stays).
  void OnEnable();

  // Saves the new password.
  void OnLoginClick();
  void OnCreateAccountClick();

 private:
  struct Parts;
  static Parts Layout(engine::Node& parent, PasswordAssignment& screen);
  PasswordAssignment(const Parts& parts, AccountManagement& accountManagement);

  engine::Task<> Send(std::string passwordNew);
  void ShowTooShort();

  AccountManagement& accountManagement_;
};

}  // namespace spl
