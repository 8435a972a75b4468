/*
 * Runs the change of a user's e-mail address on two panels, one for input and one for success.
 * OnOkClick checks the input and starts Send as a task; Send waits for the server's code, then
 * either updates the profile and switches panels or reports through Show. OnEnable has to run at
 * each opening, because a finished change leaves the success panel showing.
 */
#include "online/screens/email_address_change.h"

#include "app/game_manager.h"
#include "app/shared/ui_fades.h"
#include "app/shared/utility.h"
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
}  // namespace

// Reference members must be bound in an initializer list, so Layout hands them over in this
// bundle. It is filled by position: group, input and success share a type, as do the two fields,
// so a swapped order would still compile.
struct EmailAddressChange::Parts {
  Node& group;
  ValidatedInputField& emailAddress;
  ValidatedInputField& password;
  ErrorMessage& errorMessage;
  Node& input;
  Node& success;
  Text& emailAddressText;
};

// Runs before the members of `form` are bound, as its result feeds the constructor. The click
// handlers may store the reference, but nothing here may read through it.
EmailAddressChange::Parts EmailAddressChange::Layout(Node& parent, EmailAddressChange& form) {
  Node& group = ui::Group(parent, "EmailAddressChange").Hidden();

  Node& input = ui::Group(group, "Input");
  auto col = ui::Column(input, {.padding = 60, .spacing = 24});
  form::Headline(col, ui::Key("Profile.EmailChange.Headline"));
  ui::Label(col, "Text", ui::Key("Profile.EmailChange.Text")).Height(190);
  form::Caption(col, "EmailCaption", ui::Key("Profile.EmailChange.NewAddress"));
  auto& email = ValidatedInputField::Add(col, "EmailAddress", ui::Key("Account.EmailAddress.Placeholder"),
                                         ContentType::EmailAddress);
  form::Caption(col, "PasswordCaption", ui::Key("Profile.EmailChange.Password"));
  auto& pass =
      ValidatedInputField::Add(col, "Password", ui::Key("Account.Password.Placeholder"), ContentType::Password);
  ErrorMessage& error = form::MessageLine(col);
  ui::Spacer(col);
  ui::Button(col, "Ok", ui::Key("Profile.EmailChange.Ok")).Width(840).OnClick([&form] { form.OnOkClick(); });
  ui::Button(col, "Cancel", ui::Key("Profile.EmailChange.Cancel"), ui::ButtonKind::Quiet).Width(840).OnClick([&form] {
    form.OnCloseClick();
  });

  Node& success = ui::Group(group, "Success").Hidden();
  auto done = ui::Column(success, {.padding = 60, .spacing = 24});
  form::Headline(done, ui::Key("Profile.EmailChange.Success.Headline"));
  ui::Label(done, "Text", ui::Key("Profile.EmailChange.Success.Text")).Height(130);
  Text& address = ui::Label(done, "EmailAddress", std::string(), TextStyle::Subhead).Height(160).BestFit(44);
  ui::Label(done, "Hint", ui::Key("Profile.EmailChange.Success.Hint")).Height(260);
  ui::Spacer(done);
  ui::Button(done, "Ok", ui::Key("Profile.EmailChange.Success.Ok")).Width(840).OnClick([&form] {
    form.OnCloseClick();
  });
  return {group, email, pass, error, input, success, address};
}

EmailAddressChange::EmailAddressChange(Node& parent, Profile& profile)
    : EmailAddressChange(Layout(parent, *this), profile) {}

EmailAddressChange::EmailAddressChange(const Parts& parts, Profile& profile)
    : canvasGroup(parts.group),
      emailAddress(parts.emailAddress),
      password(parts.password),
      errorMessage(parts.errorMessage),
      input(parts.input),
      success(parts.success),
      emailAddressText(parts.emailAddressText),
      profile(profile) {}

void EmailAddressChange::OnEnable() {
  Fades::Init(input, true);
  Fades::Init(success, false);
  errorMessage.DoReset();
  emailAddress.DoReset();
  password.DoReset();
}

void EmailAddressChange::OnOkClick() {
  // The texts are read after this, so Clear takes away the marks of the last attempt, not the
  // input.
  emailAddress.Clear();
  password.Clear();
  errorMessage.Hide();
  const auto& keys = AccountSettings::Current().emailAddressChange;
  // The first failed check returns, so with both inputs wrong just the address is reported.
  if (!Utility::IsValidEmailAddress(emailAddress.Text())) return Show(keys.emailAddressInvalidKey, &emailAddress);
  // Counts characters, not bytes: with a minimum of 8, "müller1" has 7 characters in 8 bytes and
  // is refused.
  if (utf8::Length(password.Text()) < static_cast<std::size_t>(MinPasswordLength()))
    return Show(keys.passwordTooShortKey, &password);
  tasks_.Start(Send(emailAddress.Text(), password.Text()));
}

// The strings are taken by value so that the coroutine still owns them after a suspension.
// emailNew is not moved into the call because case 0 needs it afterwards.
Task<> EmailAddressChange::Send(std::string emailNew, std::string pass) {
  const int code = co_await form::BlockedCall(profile.Blocked(), account::ChangeEmail(emailNew, std::move(pass)),
                                              errorMessage.canvasGroup.Parent());
  const auto& keys = AccountSettings::Current().emailAddressChange;
  switch (code) {
    case 0:
      // The call changed the user's and the stored address and kept the old one.
      profile.emailAddress->SetText(emailNew);
      // The profile is brought up to date here because OnCloseClick merely closes the form.
      profile.RefreshUserName();
      emailAddressText.SetText(emailNew);
      form::SwitchPanels(input, success);
      break;
    case 1: Show(keys.emailAddressAlreadyUsedKey, &emailAddress); break;
    case 2: Show(keys.passwordTooShortKey, &password); break;
    case 3: Show(keys.passwordWrongKey, &password); break;
    case 4: Show(keys.serverFailedKey, nullptr); break;
    // The server found the new address malformed: as the local check would.
    case 5: Show(keys.emailAddressInvalidKey, &emailAddress); break;
    default: Show(keys.connectionFailedKey, nullptr); break;
  }
}

// The too-short message is the one that takes the minimum length as an argument; it is recognised
// by comparing key texts, so local check and server code 2 are treated alike. `field` is null when
// no input is at fault, as with a failed connection.
void EmailAddressChange::Show(const std::string& key, ValidatedInputField* field) {
  const auto& keys = AccountSettings::Current().emailAddressChange;
  if (key == keys.passwordTooShortKey) form::ShowMessage(errorMessage, "EmailAddressChange", key, {MinPasswordLength()});
  else form::ShowMessage(errorMessage, "EmailAddressChange", key);
  if (field) field->Mark();
}

void EmailAddressChange::OnCloseClick() { profile.CloseSubForm(canvasGroup); }

}  // namespace spl
