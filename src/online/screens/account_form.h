// account_form.h — what every account form shares: the card it sits on,
// the caption over a field, the blocked server call with the shared busy
// bar, the message line with its trace entry, and the change of panels.
//
//   auto col = form::Card(panel, "Card", 1500);
//   form::Caption(col, "EmailCaption", ui::Key("Account.EmailAddress"));
//   const int code = co_await form::BlockedCall(panel, account::Login(email, password));
//   form::ShowMessage(errorMessage, "Login", keys.connectionFailedKey);
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/tween.h"
#include "engine/core/task.h"
#include "engine/text/composite_format.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/node.h"
#include "engine/ui/ui.h"
#include "online/screens/validated_input_field.h"
#include "ui/error_message.h"

namespace spl::form {

// A centred card of the given height with a column inside (the form's
// content goes into the column).
engine::ui::Ref<engine::VerticalLayoutGroup> Card(engine::Node& parent, std::string name, float height);

// The form's headline: one line, smaller when the text is long.
engine::ui::Ref<engine::Text> Headline(engine::Node& column, const engine::ui::Key& key);

// The small muted line over a field that says what goes in.
engine::ui::Ref<engine::Text> Caption(engine::Node& column, std::string name, const engine::ui::Key& key);

// The form's message line, in a slot of its own height so that nothing
// moves when a message appears.
ErrorMessage& MessageLine(engine::Node& column);

// The card of a form that asks for an e-mail address: headline and text of
// "<keys>.Headline" / "<keys>.Text", the address field ("EmailAddress") and
// the message line; the form adds its buttons to `column`.
struct EmailForm {
  engine::ui::Ref<engine::VerticalLayoutGroup> column;
  ValidatedInputField& emailAddress;
  ErrorMessage& errorMessage;
};
EmailForm EmailAddressCard(engine::Node& parent, const std::string& keys);

// The card that says a mail went to an address: "<keys>.Headline", ".Text",
// the address (returned, filled in later), ".Hint", and the button "Next"
// with ".Next" that runs `onNext`.
engine::Text& MailSentCard(engine::Node& parent, const std::string& keys, std::function<void()> onNext);

// Makes `blocked` non-interactive and shows the busy bar while `call` runs
// (over `place` when given: the form's empty message line); then hides the
// bar and makes `blocked` interactive again, before the caller looks at
// the answer.
engine::Task<int> BlockedCall(engine::Node& blocked, engine::Task<int> call, const engine::Node* place = nullptr);

// Shows the text of `key` (formatted with `arguments`) in the message line
// and writes the trace event `error` with `where`, the text and the key.
void ShowMessage(ErrorMessage& errorMessage, const std::string& where, const std::string& key,
                 std::vector<engine::FormatArg> arguments = {});

// ShowMessage, and the red border on `field`, the one at fault.
void ShowFieldMessage(ErrorMessage& errorMessage, ValidatedInputField& field, const std::string& where,
                      const std::string& key);

// The first step of sending a form with an e-mail address: hides the
// message and the field's border; the address when it is valid, else
// nothing after showing `invalidKey` on the field.
std::optional<std::string> CheckedEmailAddress(ErrorMessage& errorMessage, ValidatedInputField& emailAddress,
                                               const std::string& where, const std::string& invalidKey);

// Fades `from` out, then runs `onEnable` (the panel's reset) and fades `to`
// in. Returns the sequence (owned by the scene of `to`).
engine::Sequence SwitchPanels(engine::Node& from, engine::Node& to, std::function<void()> onEnable = nullptr);

}  // namespace spl::form
