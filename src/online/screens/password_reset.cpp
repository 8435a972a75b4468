/*
 * Requests a password reset mail and shows where it went. OnEnable copies the address from the
 * login panel, OnSendClick checks it and starts Send, and a code of 0 swaps `input` for `success`;
 * other codes leave `input` up with a message, so the user can try again. OnNextClick and
 * OnCancelClick both end in Close, but only the first writes the address back to the login panel.
 */
#include "online/screens/password_reset.h"

#include "app/shared/ui_fades.h"
#include "engine/ui/ui.h"
#include "online/account_calls.h"
#include "online/screens/account_form.h"
#include "online/screens/account_management.h"
#include "online/screens/account_settings.h"

namespace spl {

using namespace engine;

// Carries the widgets from Layout to the private constructor, since reference members can be bound
// only in its initializer list.
struct PasswordReset::Parts {
  Node& canvasGroup;
  ValidatedInputField& emailAddress;
  ErrorMessage& errorMessage;
  Node& input;
  Node& success;
  Text& emailAddressText;
};

PasswordReset::Parts PasswordReset::Layout(Node& parent, PasswordReset& screen) {
  Node& group = ui::Group(parent, "PasswordReset").Hidden();

  Node& input = ui::Group(group, "Input");
  form::EmailForm entry = form::EmailAddressCard(input, "Account.Reset");
  ui::Button(entry.column, "Send", ui::Key("Account.Reset.Send")).OnClick([&screen] { screen.OnSendClick(); });
  ui::Button(entry.column, "Cancel", ui::Key("Account.Reset.Cancel"), ui::ButtonKind::Quiet).OnClick([&screen] {
    screen.OnCancelClick();
  });

  Node& success = ui::Group(group, "Success").Hidden();
  Text& address = form::MailSentCard(success, "Account.Reset.Success", [&screen] { screen.OnNextClick(); });
  return {group, entry.emailAddress, entry.errorMessage, input, success, address};
}

PasswordReset::PasswordReset(Node& parent, AccountManagement& accountManagement)
    : PasswordReset(Layout(parent, *this), accountManagement) {}

PasswordReset::PasswordReset(const Parts& parts, AccountManagement& accountManagement)
    : canvasGroup(parts.canvasGroup),
      emailAddress(parts.emailAddress),
      errorMessage(parts.errorMessage),
      input(parts.input),
      success(parts.success),
      emailAddressText(parts.emailAddressText),
      accountManagement_(accountManagement) {}

void PasswordReset::OnEnable() {
  // An earlier visit may have ended on `success`, so both panels are set outright instead of
  // relying on how they were left.
  Fades::Init(input, true);
  Fades::Init(success, false);
  emailAddress.SetText(accountManagement_.login->emailAddress.Text());
  emailAddress.HideBorder();
  errorMessage.DoReset();
}

void PasswordReset::OnSendClick() {
  const auto address = form::CheckedEmailAddress(errorMessage, emailAddress, "PasswordReset",
                                                 AccountSettings::Current().passwordReset.emailAddressInvalidKey);
  // An empty result ends the attempt without a call. The task runs on the account management's
  // runner; this class has none of its own.
  if (address) accountManagement_.Tasks().Start(Send(*address));
}

Task<> PasswordReset::Send(std::string email) {
  const int code =
      co_await form::BlockedCall(canvasGroup, account::PasswordForgotten(email), errorMessage.canvasGroup.Parent());
  const auto& keys = AccountSettings::Current().passwordReset;
  switch (code) {
    case 0:
      // Shows the address the request was made for, taken from the coroutine's own copy and not
      // from the field.
      emailAddressText.SetText(email);
      form::SwitchPanels(input, success);
      break;
    case 1: form::ShowFieldMessage(errorMessage, emailAddress, "PasswordReset", keys.emailAddressInvalidKey); break;
    case 2: form::ShowFieldMessage(errorMessage, emailAddress, "PasswordReset", keys.emailAddressChangePendingKey); break;
    case 3: form::ShowMessage(errorMessage, "PasswordReset", keys.serverFailedKey); break;
    default: form::ShowMessage(errorMessage, "PasswordReset", keys.connectionFailedKey); break;
  }
}

void PasswordReset::OnNextClick() {
  // Hands back the field's text as it stands, not the value that CheckedEmailAddress returned.
  accountManagement_.login->emailAddress.SetText(emailAddress.Text());
  Close();
}

void PasswordReset::OnCancelClick() { Close(); }

void PasswordReset::Close() { accountManagement_.ChangePanel(*this, *accountManagement_.login); }

}  // namespace spl
