// password_change.h — "Passwort ändern" inside the profile: the current and
// a new password. A current password shorter than `minPasswordLength`
// cannot be right and is reported as wrong without asking the server; a new
// one that short is too short; the same password again closes the form
// without a call. Otherwise the change is sent while the whole dashboard
// waits; on success the new password is stored for the silent login.
//
// Each opening starts with both fields empty and no message.
#pragma once
#include <string>

#include "engine/core/task.h"
#include "engine/ui/node.h"
#include "online/screens/validated_input_field.h"
#include "ui/error_message.h"

namespace spl {

class Profile;

class PasswordChange {
 public:
  // Builds the form, hidden, as a group "PasswordChange" filling `parent`.
  PasswordChange(engine::Node& parent, Profile& profile);

  engine::Node& canvasGroup;
  ValidatedInputField& currentPassword;
  ValidatedInputField& newPassword;
  ErrorMessage& errorMessage;
  Profile& profile;

  void OnEnable();
  void OnOkClick();
  void OnCancelClick();

 private:
  struct Parts;
  static Parts Layout(engine::Node& parent, PasswordChange& form);
  PasswordChange(const Parts& parts, Profile& profile);

  engine::Task<> Send(std::string current, std::string passwordNew);
  void Show(const std::string& key, ValidatedInputField* field);

  engine::TaskRunner tasks_;
};

}  // namespace spl
