/*
 * Holds the building blocks that account forms share: cards, message lines, the guarded server
 * call and the change between panels. The card builders return references to the parts a form
 * fills or reads later. A form typically checks the address, wraps its request in BlockedCall, and
 * then reports through ShowMessage or moves on with SwitchPanels.
 */
#include "online/screens/account_form.h"

#include "app/game_manager.h"
#include "app/loading_bar.h"
#include "app/shared/ui_fades.h"
#include "app/shared/utility.h"
#include "content/localization_manager.h"
#include "engine/core/trace.h"

namespace spl::form {

using namespace engine;

ui::Ref<VerticalLayoutGroup> Card(Node& parent, std::string name, float height) {
  auto card = ui::Panel(parent, std::move(name)).At(ui::Anchor::Center).Size(960, height);
  return ui::Column(card, {.padding = 60, .spacing = 24});
}

ui::Ref<Text> Headline(Node& column, const ui::Key& key) {
  return ui::Label(column, "Headline", key, TextStyle::Headline).Height(110).Wrap(false).BestFit(80);
}

ui::Ref<Text> Caption(Node& column, std::string name, const ui::Key& key) {
  return ui::Label(column, std::move(name), key, TextStyle::Caption).Height(56).Align(TextAlign::LowerLeft);
}

ErrorMessage& MessageLine(Node& column) {
  // The slot has a fixed height, so the elements below it stay in place whether or not a message
  // is shown.
  Node& slot = ui::Group(column, "MessageLine").Height(130);
  slot.Layout().flexibleWidth = 1;
  ErrorMessage& line = ErrorMessage::Add(slot);
  line.canvasGroup.FillParent();
  return line;
}

// Both nodes are passed without a copy, so they must outlive the wait. Input is blocked before the
// wait and released after it, which stops a second click from sending the request twice. Without a
// loading bar the blocking still works.
Task<int> BlockedCall(Node& blocked, Task<int> call, const Node* place) {
  LoadingBar* bar = GameManager::Instance() ? GameManager::Instance()->loadingBar : nullptr;
  blocked.SetInteractable(false);
  if (bar) bar->Show(place);
  const int code = co_await call;
  if (bar) bar->Hide();
  blocked.SetInteractable(true);
  co_return code;
}

void ShowMessage(ErrorMessage& errorMessage, const std::string& where, const std::string& key,
                 std::vector<FormatArg> arguments) {
  // Without a LocalizationManager the message is empty, but the trace still carries the key, which
  // names the error independently of the language.
  const LocalizationManager* texts = LocalizationManager::Instance();
  const std::string text = !texts              ? std::string()
                           : arguments.empty() ? texts->GetLocalizedString(key)
                                               : texts->GetLocalizedString(key, arguments);
  errorMessage.Show(text);
  Trace::Emit("error", {{"where", where}, {"message", text}, {"key", key}});
}

void ShowFieldMessage(ErrorMessage& errorMessage, ValidatedInputField& field, const std::string& where,
                      const std::string& key) {
  ShowMessage(errorMessage, where, key);
  field.Mark();
}

std::optional<std::string> CheckedEmailAddress(ErrorMessage& errorMessage, ValidatedInputField& emailAddress,
                                               const std::string& where, const std::string& invalidKey) {
  // The old message and mark are removed before the check, so a corrected address does not keep
  // the error of the last attempt.
  errorMessage.Hide();
  emailAddress.Clear();
  if (Utility::IsValidEmailAddress(emailAddress.Text())) return emailAddress.Text();
  ShowFieldMessage(errorMessage, emailAddress, where, invalidKey);
  return std::nullopt;
}

Sequence SwitchPanels(Node& from, Node& to, std::function<void()> onEnable) {
  Sequence s = ui::Sequence(to);
  // The order matters: onEnable runs once the old panel is hidden and before the new one appears,
  // so its changes are not seen happening. It is moved into the callback because that runs after
  // this function has returned.
  s.Append(Fades::Hide(from));
  s.AppendCallback([onEnable = std::move(onEnable)] {
    if (onEnable) onEnable();
  });
  s.Append(Fades::Show(to));
  return s;
}

EmailForm EmailAddressCard(Node& parent, const std::string& keys) {
  auto col = Card(parent, "Card", 1240);
  Headline(col, ui::Key(keys + ".Headline"));
  ui::Label(col, "Text", ui::Key(keys + ".Text")).Height(180);
  Caption(col, "EmailCaption", ui::Key("Account.EmailAddress"));
  auto& email = ValidatedInputField::Add(col, "EmailAddress", ui::Key("Account.EmailAddress.Placeholder"),
                                         ContentType::EmailAddress);
  // Members in braces are initialised from left to right, so the message line is added last here
  // and the buttons a form adds to the column come below it.
  return {col, email, MessageLine(col)};
}

Text& MailSentCard(Node& parent, const std::string& keys, std::function<void()> onNext) {
  auto done = Card(parent, "Card", 1040);
  Headline(done, ui::Key(keys + ".Headline"));
  ui::Label(done, "Text", ui::Key(keys + ".Text")).Height(130);
  Text& address = ui::Label(done, "EmailAddress", std::string(), TextStyle::Subhead).Height(160).BestFit(44);
  ui::Label(done, "Hint", ui::Key(keys + ".Hint")).Height(190);
  // Takes up the free height above the button. The fixed rows use 110 + 130 + 160 + 190 = 590 of
  // the 1040 - 2 * 60 = 920 inside the padding; the rest goes to the gaps, the button and this
  // spacer.
  ui::Spacer(done);
  ui::Button(done, "Next", ui::Key(keys + ".Next")).OnClick(std::move(onNext));
  return address;
}

}  // namespace spl::form
