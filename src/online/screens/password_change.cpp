/*
 * Replaces the user's password from within the profile. Profile opens the form and runs OnEnable;
 * OnOkClick settles what needs no server call and otherwise starts Send, which turns the call's
 * code into a message or a close. Each message goes through Show, and each way out through
 * OnCancelClick and Profile::CloseSubForm. Layout runs before the members exist, so Parts carries
 * the built widgets to the constructor that binds them.
 */
#include "online/screens/password_change.h"

#include "app/game_manager.h"
#include "engine/render/utf8.h"
#include "engine/ui/ui.h"
#include "online/account_calls.h"
#include "online/screens/account_form.h"
#include "online/screens/account_settings.h"
#include "online/screens/profile.h"

namespace spl {

using namespace engine;

namespace {
int MinPasswordLength() { return GameManager::Instance()->Config().minPasswordLength; }
// Counts with utf8::Length instead of size(), as an umlaut takes two bytes in UTF-8. A password of
// exactly the minimum length passes.
bool TooShort(const std::string& password) {
  return utf8::Length(password) < static_cast<std::size_t>(MinPasswordLength());
}
}  // namespace

struct PasswordChange::Parts {
  Node& group;
  ValidatedInputField& currentPassword;
  ValidatedInputField& newPassword;
  ErrorMessage& errorMessage;
};

PasswordChange::Parts PasswordChange::Layout(Node& parent, PasswordChange& form) {
  Node& group = ui::Group(parent, "PasswordChange").Hidden();
  auto col = ui::Column(group, {.padding = 60, .spacing = 24});
  form::Headline(col, ui::Key("Profile.PasswordChange.Headline"));
  ui::Label(col, "Text", ui::Key("Profile.PasswordChange.Text", {MinPasswordLength()})).Height(140);
  form::Caption(col, "CurrentCaption", ui::Key("Profile.PasswordChange.Current"));
  auto& current = ValidatedInputField::Add(col, "CurrentPassword", ui::Key("Account.Password.Placeholder"),
                                           ContentType::Password);
  form::Caption(col, "NewCaption", ui::Key("Profile.PasswordChange.New"));
  auto& next = ValidatedInputField::Add(col, "NewPassword", ui::Key("Account.Assignment.Placeholder", {MinPasswordLength()}),
                                        ContentType::Password);
  ErrorMessage& error = form::MessageLine(col);
  ui::Spacer(col);
  // Both handlers keep a reference to the form, which is still under construction here. They run
  // only on a click, so that works, but the form must stay at its address afterwards; Profile
  // holds it in a unique_ptr.
  ui::Button(col, "Ok", ui::Key("Profile.PasswordChange.Ok")).Width(840).OnClick([&form] { form.OnOkClick(); });
  ui::Button(col, "Cancel", ui::Key("Profile.PasswordChange.Cancel"), ui::ButtonKind::Quiet).Width(840).OnClick(
      [&form] { form.OnCancelClick(); });
  return {group, current, next, error};
}

PasswordChange::PasswordChange(Node& parent, Profile& profile) : PasswordChange(Layout(parent, *this), profile) {}

PasswordChange::PasswordChange(const Parts& parts, Profile& profile)
    : canvasGroup(parts.group),
      currentPassword(parts.currentPassword),
      newPassword(parts.newPassword),
      errorMessage(parts.errorMessage),
      profile(profile) {}

void PasswordChange::OnEnable() {
  errorMessage.DoReset();
  currentPassword.DoReset();
  newPassword.DoReset();
}

void PasswordChange::OnOkClick() {
  currentPassword.Clear();
  newPassword.Clear();
  errorMessage.Hide();
  const auto& keys = AccountSettings::Current().passwordChange;
  const std::string& current = currentPassword.Text();
  const std::string& next = newPassword.Text();
  // The current password is checked first, so only one message appears when both are short. With a
  // minimum of 8, a current "abc" gives passwordWrongKey, and an equal new "abc" is not compared.
  if (TooShort(current)) return Show(keys.passwordWrongKey, &currentPassword);
  if (TooShort(next)) return Show(keys.passwordTooShortKey, &newPassword);
  if (current == next) return OnCancelClick();
  tasks_.Start(Send(current, next));
}

// Both strings are taken by value so that they live in the coroutine while the call runs.
// passwordNew is not moved into the call because the success case still needs it.
Task<> PasswordChange::Send(std::string current, std::string passwordNew) {
  const int code = co_await form::BlockedCall(profile.Blocked(), account::ChangePassword(std::move(current), passwordNew),
                                              errorMessage.canvasGroup.Parent());
  const auto& keys = AccountSettings::Current().passwordChange;
  switch (code) {
    case 0:
      // The call stored the new password.
      profile.password->SetText(passwordNew);
      // Closing does not run Profile::OnEnable again, so the profile's password field has to be
      // updated by hand before this.
      OnCancelClick();
      break;
    case 1: Show(keys.passwordTooShortKey, &newPassword); break;
    case 2: Show(keys.passwordWrongKey, &currentPassword); break;
    case 3: Show(keys.serverFailedKey, nullptr); break;
    default: Show(keys.connectionFailedKey, nullptr); break;
  }
}

// Only the too-short text takes the minimum length as an argument. A null `field` shows the
// message without marking an input, as for server and connection failures.
void PasswordChange::Show(const std::string& key, ValidatedInputField* field) {
  const auto& keys = AccountSettings::Current().passwordChange;
  if (key == keys.passwordTooShortKey) form::ShowMessage(errorMessage, "PasswordChange", key, {MinPasswordLength()});
  else form::ShowMessage(errorMessage, "PasswordChange", key);
  if (field) field->Mark();
}

void PasswordChange::OnCancelClick() { profile.CloseSubForm(canvasGroup); }

}  // namespace spl
