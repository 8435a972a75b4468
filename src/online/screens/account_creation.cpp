/*
 * Builds the form and its success panel, sends the entered address and turns the answer into a
 * message or the next panel. A click first passes the address check, then Send runs as a task of
 * the account management and blocks the form until the reply is there. On code 0 the form gives
 * way to the success panel, whose button leads on.
 */
#include "online/screens/account_creation.h"

#include "app/shared/ui_fades.h"
#include "engine/ui/ui.h"
#include "online/account_calls.h"
#include "online/screens/account_form.h"
#include "online/screens/account_management.h"
#include "online/screens/account_settings.h"

namespace spl {

using namespace engine;

// Carries the finished nodes from Layout to the private constructor. The class holds references,
// which must be bound in the initialiser list, so the nodes have to exist before that.
struct AccountCreation::Parts {
  Node& canvasGroup;
  ValidatedInputField& emailAddress;
  ErrorMessage& errorMessage;
  Node& success;
  Text& successEmailAddress;
};

AccountCreation::Parts AccountCreation::Layout(Node& parent, AccountCreation& screen) {
  Node& group = ui::Group(parent, "AccountCreation").Hidden();
  form::EmailForm entry = form::EmailAddressCard(group, "Account.Creation");
  ui::Button(entry.column, "Create", ui::Key("Account.Creation.Create")).OnClick([&screen] {
    screen.OnCreateAccountClick();
  });
  ui::Button(entry.column, "Login", ui::Key("Account.Creation.Login"), ui::ButtonKind::Secondary).OnClick([&screen] {
    screen.OnLoginClick();
  });

  // A sibling of the form's group rather than a child, because the form is faded out at the moment
  // this panel appears.
  Node& success = ui::Group(parent, "AccountCreationSuccess").Hidden();
  Text& address = form::MailSentCard(success, "Account.Creation.Success", [&screen] { screen.OnNextClick(); });
  return {group, entry.emailAddress, entry.errorMessage, success, address};
}

// Layout gets *this before the members are bound. That works because it merely stores the
// reference in the click handlers and reads no member.
AccountCreation::AccountCreation(Node& parent, AccountManagement& accountManagement)
    : AccountCreation(Layout(parent, *this), accountManagement) {}

AccountCreation::AccountCreation(const Parts& parts, AccountManagement& accountManagement)
    : canvasGroup(parts.canvasGroup),
      emailAddress(parts.emailAddress),
      errorMessage(parts.errorMessage),
      success(parts.success),
      successEmailAddress(parts.successEmailAddress),
      accountManagement_(accountManagement) {}

void AccountCreation::OnCreateAccountClick() {
  const auto address = form::CheckedEmailAddress(errorMessage, emailAddress, "AccountCreation",
                                                 AccountSettings::Current().accountCreation.emailAddressInvalidKey);
  if (address) accountManagement_.Tasks().Start(Send(*address));
}

Task<> AccountCreation::Send(std::string email) {
  // The parent of the message's node is handed over as the place for the loading bar, so progress
  // shows where a message would appear.
  const int code =
      co_await form::BlockedCall(canvasGroup, account::CreateAccount(email), errorMessage.canvasGroup.Parent());
  const auto& keys = AccountSettings::Current().accountCreation;
  switch (code) {
    case 0:  // the call made the new user current and stored the credentials
      // Filled in before the switch, so the address is there when the panel fades in.
      successEmailAddress.SetText(email);
      form::SwitchPanels(canvasGroup, success);
      break;
    // Codes 2 and 4 concern the entered address and mark the field as well. Code 5 and the rest
    // show just a message; the default also takes the marker for a missing reply.
    case 2: form::ShowFieldMessage(errorMessage, emailAddress, "AccountCreation", keys.emailAddressInvalidKey); break;
    case 4: form::ShowFieldMessage(errorMessage, emailAddress, "AccountCreation", keys.emailAddressAlreadyUsedKey); break;
    case 5: form::ShowMessage(errorMessage, "AccountCreation", keys.serverFailedKey); break;
    default: form::ShowMessage(errorMessage, "AccountCreation", keys.connectionFailedKey); break;
  }
}

// The login panel is dereferenced here, so the account management must have set it before this
// button can be clicked.
void AccountCreation::OnLoginClick() { accountManagement_.ChangePanel(*this, *accountManagement_.login); }

void AccountCreation::OnNextClick() { accountManagement_.Next(true); }

}  // namespace spl
