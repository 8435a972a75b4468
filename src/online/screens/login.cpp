/*
 * Takes an e-mail address and a password, checks them locally and logs in through a server call.
 * OnLoginClick starts Send on the task runner of AccountManagement; Send waits for the result and
 * either leads on or shows a message. The other two buttons change to a sibling panel.
 */
#include "online/screens/login.h"

#include "app/game_manager.h"
#include "app/shared/utility.h"
#include "engine/render/utf8.h"
#include "engine/ui/ui.h"
#include "online/account_calls.h"
#include "online/screens/account_form.h"
#include "online/screens/account_management.h"
#include "online/screens/account_settings.h"

namespace spl {

using namespace engine;

// Carries the nodes from Layout to the private constructor, which binds the reference members.
// Both fields have the same type, so their order here must match the return statement in Layout.
struct Login::Parts {
  Node& canvasGroup;
  ValidatedInputField& emailAddress;
  ValidatedInputField& password;
  ErrorMessage& errorMessage;
};

// `screen` is not yet constructed at this point; the handlers keep a reference to it and use it on
// a click.
Login::Parts Login::Layout(Node& parent, Login& screen) {
  Node& group = ui::Group(parent, "Login").Hidden();
  auto col = form::Card(group, "Card", 1580);
  form::Headline(col, ui::Key("Account.Login.Headline"));
  ui::Label(col, "Text", ui::Key("Account.Login.Text")).Height(180);
  form::Caption(col, "EmailCaption", ui::Key("Account.EmailAddress"));
  auto& email = ValidatedInputField::Add(col, "EmailAddress", ui::Key("Account.EmailAddress.Placeholder"),
                                         ContentType::EmailAddress);
  form::Caption(col, "PasswordCaption", ui::Key("Account.Password"));
  auto& pass =
      ValidatedInputField::Add(col, "Password", ui::Key("Account.Password.Placeholder"), ContentType::Password);
  ui::Button(col, "PasswordReset", ui::Key("Account.Login.PasswordReset"), ui::ButtonKind::Quiet)
      .Height(120)
      .OnClick([&screen] { screen.OnPasswordResetClick(); });
  ErrorMessage& error = form::MessageLine(col);
  ui::Button(col, "Login", ui::Key("Account.Login.Login")).OnClick([&screen] { screen.OnLoginClick(); });
  ui::Button(col, "CreateAccount", ui::Key("Account.Login.CreateAccount"), ui::ButtonKind::Secondary)
      .OnClick([&screen] { screen.OnCreateAccountClick(); });
  return {group, email, pass, error};
}

Login::Login(Node& parent, AccountManagement& accountManagement) : Login(Layout(parent, *this), accountManagement) {}

Login::Login(const Parts& parts, AccountManagement& accountManagement)
    : canvasGroup(parts.canvasGroup),
      emailAddress(parts.emailAddress),
      password(parts.password),
      errorMessage(parts.errorMessage),
      accountManagement_(accountManagement) {}

void Login::OnEnable() {
  emailAddress.HideBorder();
  password.HideBorder();
  errorMessage.DoReset();
}

void Login::OnLoginClick() {
  errorMessage.Hide();
  emailAddress.Clear();
  password.Clear();
  const int minLength = GameManager::Instance()->Config().minPasswordLength;
  // Either failure gives the same message and marks both fields, so the user is not told which
  // input failed. The length is in characters: "äöü" counts as 3, though it takes 6 bytes.
  if (!Utility::IsValidEmailAddress(emailAddress.Text()) ||
      utf8::Length(password.Text()) < static_cast<std::size_t>(minLength)) {
    ShowCredentialsMessage(AccountSettings::Current().login.credentialsWrongKey);
    return;
  }
  // The task runs on the runner of AccountManagement but uses this panel after the wait, so the
  // panel must outlive it.
  accountManagement_.Tasks().Start(Send(emailAddress.Text(), password.Text()));
}

// Both strings are owned by the coroutine and moved into the call, as nothing reads them
// afterwards.
Task<> Login::Send(std::string email, std::string pass) {
  const int code = co_await form::BlockedCall(canvasGroup, account::Login(std::move(email), std::move(pass)),
                                              errorMessage.canvasGroup.Parent());
  const auto& keys = AccountSettings::Current().login;
  // Code 2 shows the same message as the local check. Codes 1 and 2 concern the input and mark
  // both fields; 3 and the default leave them unmarked, since typing something else would not
  // help.
  switch (code) {
    case 0: accountManagement_.Next(true); break;  // the call stored the user and the credentials
    case 1: ShowCredentialsMessage(keys.credentialsInvalidKey); break;
    case 2: ShowCredentialsMessage(keys.credentialsWrongKey); break;
    case 3: form::ShowMessage(errorMessage, "Login", keys.serverFailedKey); break;
    default: form::ShowMessage(errorMessage, "Login", keys.connectionFailedKey); break;
  }
}

void Login::ShowCredentialsMessage(const std::string& key) {
  form::ShowMessage(errorMessage, "Login", key);
  emailAddress.Mark();
  password.Mark();
}

// The target panel is looked up at the click, so it may be built later than this one but must
// exist by then.
void Login::OnCreateAccountClick() { accountManagement_.ChangePanel(*this, *accountManagement_.accountCreation); }

void Login::OnPasswordResetClick() { accountManagement_.ChangePanel(*this, *accountManagement_.passwordReset); }

}  // namespace spl
