// email_address_change.h — "E-Mail-Adresse ändern" inside the profile: the
// new address and the password, checked here first (an address with "@" and
// ".", a password of at least `minPasswordLength` characters), then sent
// while the whole dashboard waits.
//
// The server mails a link to the new address; until it is opened the old
// address stays the active one. The app logs in with the new address from
// now on (the server accepts it while the change is pending) and keeps the
// old one, which the next silent login sends along. The success state says
// where the link went.
//
// Each opening starts on `input` with both fields empty.
#pragma once
#include <string>

#include "engine/core/task.h"
#include "engine/ui/node.h"
#include "engine/ui/text.h"
#include "online/screens/validated_input_field.h"
#include "ui/error_message.h"

namespace spl {

class Profile;

class EmailAddressChange {
 public:
  // Builds the form, hidden, as a group "EmailAddressChange" filling `parent`.
  EmailAddressChange(engine::Node& parent, Profile& profile);

  engine::Node& canvasGroup;
  ValidatedInputField& emailAddress;  // the new address
  ValidatedInputField& password;
  ErrorMessage& errorMessage;
  engine::Node& input;
  engine::Node& success;
  engine::Text& emailAddressText;  // on the success state
  Profile& profile;

  void OnEnable();
  void OnOkClick();
  // OK on the success state, and cancel: back to the profile.
  void OnCloseClick();

 private:
  struct Parts;
  static Parts Layout(engine::Node& parent, EmailAddressChange& form);
  EmailAddressChange(const Parts& parts, Profile& profile);

  engine::Task<> Send(std::string emailNew, std::string pass);
  void Show(const std::string& key, ValidatedInputField* field);

  engine::TaskRunner tasks_;
};

}  // namespace spl
