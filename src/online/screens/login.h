// login.h — the login panel of "AccountManagement": e-mail address and
// password, checked here first (an address with "@" and ".", a password of
// at least `minPasswordLength` characters), then sent to the server while
// the panel is blocked. Every refusal shows its message under the fields
// and marks the fields concerned; a login leads on with
// `AccountManagement::Next(true)`.
#pragma once
#include <string>

#include "engine/core/task.h"
#include "engine/ui/node.h"
#include "online/screens/validated_input_field.h"
#include "ui/error_message.h"

namespace spl {

class AccountManagement;

class Login {
 public:
  Login(engine::Node& parent, AccountManagement& accountManagement);

  engine::Node& canvasGroup;
  ValidatedInputField& emailAddress;
  ValidatedInputField& password;
  ErrorMessage& errorMessage;

  // The panel is shown: message and frames hidden at once; the inputs stay.
  void OnEnable();

  void OnLoginClick();
  void OnCreateAccountClick();
  void OnPasswordResetClick();

  // Shows the message of `key` and marks both fields.
  void ShowCredentialsMessage(const std::string& key);

 private:
  struct Parts;
  static Parts Layout(engine::Node& parent, Login& screen);
  Login(const Parts& parts, AccountManagement& accountManagement);

  engine::Task<> Send(std::string email, std::string pass);

  AccountManagement& accountManagement_;
};

}  // namespace spl
