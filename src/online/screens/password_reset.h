// password_reset.h — "Passwort vergessen?" in "AccountManagement": the
// server mails a link that sets a new password. The form opens with the
// address of the login panel's field and, after the mail went out, hands
// the (perhaps corrected) address back to it.
//
// Two states: `input` (address and send) and `success` (where the mail
// went). Each time the panel is shown it starts on `input`, message and
// frame hidden.
#pragma once
#include <string>

#include "engine/core/task.h"
#include "engine/ui/node.h"
#include "engine/ui/text.h"
#include "online/screens/validated_input_field.h"
#include "ui/error_message.h"

namespace spl {

class AccountManagement;

class PasswordReset {
 public:
  PasswordReset(engine::Node& parent, AccountManagement& accountManagement);

  engine::Node& canvasGroup;
  ValidatedInputField& emailAddress;
  ErrorMessage& errorMessage;
  engine::Node& input;
  engine::Node& success;
  engine::Text& emailAddressText;  // on the success state

  void OnEnable();

  void OnSendClick();
  // Success state: the address goes back into the login panel, then close.
  void OnNextClick();
  void OnCancelClick();

 private:
  struct Parts;
  static Parts Layout(engine::Node& parent, PasswordReset& screen);
  PasswordReset(const Parts& parts, AccountManagement& accountManagement);

  engine::Task<> Send(std::string email);
  // Back to the login panel.
  void Close();

  AccountManagement& accountManagement_;
};

}  // namespace spl
