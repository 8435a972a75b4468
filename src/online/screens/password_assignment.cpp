/*
 * Lets the user replace the stored password with a chosen one. OnEnable puts the stored address
 * into the text; OnLoginClick checks the length and starts Send, which passes the old and new
 * passwords to the server call. Success clears the user's hasRandomPassword flag and leads on,
 * while other results show a message and stay on the panel.
 */
#include "online/screens/password_assignment.h"

#include "app/game_manager.h"
#include "app/shared/custom_player_prefs.h"
#include "content/localized_text.h"
#include "engine/render/utf8.h"
#include "engine/ui/ui.h"
#include "online/account_calls.h"
#include "online/screens/account_form.h"
#include "online/screens/account_management.h"
#include "online/screens/account_settings.h"
#include "online/user_session.h"

namespace spl {

using namespace engine;

namespace {
int MinPasswordLength() { return GameManager::Instance()->Config().minPasswordLength; }
}  // namespace

struct PasswordAssignment::Parts {
  Node& canvasGroup;
  Text& text;
  ValidatedInputField& password;
  ErrorMessage& errorMessage;
};

PasswordAssignment::Parts PasswordAssignment::Layout(Node& parent, PasswordAssignment& screen) {
  Node& group = ui::Group(parent, "PasswordAssignment").Hidden();
  auto col = form::Card(group, "Card", 1240);
  form::Headline(col, ui::Key("Account.Assignment.Headline"));
  // The key is created with one argument, the place that OnEnable later fills with the address.
  Text& text = ui::Label(col, "Text", ui::Key("Account.Assignment.Text", {std::string()})).Height(240);
  form::Caption(col, "PasswordCaption", ui::Key("Account.Assignment.Password"));
  // The minimum in the placeholder is read once, when the panel is built; the check and the
  // too-short message read it again on use.
  auto& pass = ValidatedInputField::Add(
      col, "Password", ui::Key("Account.Assignment.Placeholder", {MinPasswordLength()}), ContentType::Password);
  ErrorMessage& error = form::MessageLine(col);
  ui::Button(col, "Save", ui::Key("Account.Assignment.Save")).OnClick([&screen] { screen.OnLoginClick(); });
  ui::Button(col, "OtherAccount", ui::Key("Account.Assignment.OtherAccount"), ui::ButtonKind::Secondary)
      .OnClick([&screen] { screen.OnCreateAccountClick(); });
  return {group, text, pass, error};
}

PasswordAssignment::PasswordAssignment(Node& parent, AccountManagement& accountManagement)
    : PasswordAssignment(Layout(parent, *this), accountManagement) {}

PasswordAssignment::PasswordAssignment(const Parts& parts, AccountManagement& accountManagement)
    : canvasGroup(parts.canvasGroup),
      text(parts.text),
      password(parts.password),
      errorMessage(parts.errorMessage),
      accountManagement_(accountManagement) {}

void PasswordAssignment::OnEnable() {
  // If the label has no LocalizedText, its text is left as it is.
  if (LocalizedText* localized = LocalizedTextOf(text))
    localized->SetArguments(std::vector<FormatArg>{CustomPlayerPrefs::EmailAddress()});
}

void PasswordAssignment::OnLoginClick() {
  password.Clear();
  errorMessage.Hide();
  if (utf8::Length(password.Text()) < static_cast<std::size_t>(MinPasswordLength())) {
    ShowTooShort();
    return;
  }
  // The new password goes to Send by value, so later typing in the field does not change what is
  // sent.
  accountManagement_.Tasks().Start(Send(password.Text()));
}

Task<> PasswordAssignment::Send(std::string passwordNew) {
  // The old password comes from the stored preferences, so the user is not asked for it.
  const int code =
      co_await form::BlockedCall(canvasGroup, account::ChangePassword(CustomPlayerPrefs::Password(), passwordNew),
                                 errorMessage.canvasGroup.Parent());
  const auto& keys = AccountSettings::Current().passwordAssignment;
  switch (code) {
    case 0:
      // The call stored the new password; the server no longer counts it as generated.
      if (User* user = UserSession::Current()) user->hasRandomPassword = false;
      // Comes after the flag is cleared, so that whatever runs from here finds it already false.
      // Without a current user the flag is skipped, but the scene still leads on.
      accountManagement_.Next(true);
      break;
    case 1: ShowTooShort(); break;
    // No field is marked: the password refused here is the stored one, not the one typed in.
    case 2: form::ShowMessage(errorMessage, "PasswordAssignment", keys.passwordWrongKey); break;
    case 3: form::ShowMessage(errorMessage, "PasswordAssignment", keys.serverFailedKey); break;
    default: form::ShowMessage(errorMessage, "PasswordAssignment", keys.connectionFailedKey); break;
  }
}

// Serves both the local check and server code 1, so both show the same text with the current
// minimum and mark the field.
void PasswordAssignment::ShowTooShort() {
  form::ShowMessage(errorMessage, "PasswordAssignment",
                    AccountSettings::Current().passwordAssignment.passwordTooShortKey, {MinPasswordLength()});
  password.Mark();
}

void PasswordAssignment::OnCreateAccountClick() {
  accountManagement_.ChangePanel(*this, *accountManagement_.accountCreation);
}

}  // namespace spl
