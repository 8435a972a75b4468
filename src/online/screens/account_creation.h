// account_creation.h — the account-creation panel of "AccountManagement":
// only an e-mail address; the server makes the password and keeps it for
// this device (it is stored with the credentials and never shown). Its
// success panel says where the confirmation mail went and leads on with
// `AccountManagement::Next(true)`.
#pragma once
#include <string>

#include "engine/core/task.h"
#include "engine/ui/node.h"
#include "engine/ui/text.h"
#include "online/screens/validated_input_field.h"
#include "ui/error_message.h"

namespace spl {

class AccountManagement;

class AccountCreation {
 public:
  AccountCreation(engine::Node& parent, AccountManagement& accountManagement);

  engine::Node& canvasGroup;
  ValidatedInputField& emailAddress;
  ErrorMessage& errorMessage;
  engine::Node& success;  // shown after the account was made
  engine::Text& successEmailAddress;

  // The panel keeps its input when it comes back.
  void OnEnable() {}

  void OnCreateAccountClick();
  void OnLoginClick();
  // Continue on the success panel.
  void OnNextClick();

 private:
  struct Parts;
  static Parts Layout(engine::Node& parent, AccountCreation& screen);
  AccountCreation(const Parts& parts, AccountManagement& accountManagement);

  engine::Task<> Send(std::string email);

  AccountManagement& accountManagement_;
};

}  // namespace spl
