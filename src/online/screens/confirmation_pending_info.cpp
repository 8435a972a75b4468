/*
 * Builds the notice with two panels in one group, of which one is shown at a time, and runs the
 * resend as a coroutine. A click starts Resend, which waits for the server, sets text and colour
 * of the result and then swaps the panels. After a failure it waits and swaps them back.
 */
#include "online/screens/confirmation_pending_info.h"

#include "app/shared/ui_fades.h"
#include "engine/core/trace.h"
#include "engine/ui/ui.h"
#include "online/account_calls.h"
#include "online/screens/account_form.h"
#include "online/screens/account_settings.h"

namespace spl {

using namespace engine;

ConfirmationPendingInfo& ConfirmationPendingInfo::Add(Node& parent, Node& blocked, std::string name) {
  const Theme& theme = Theme::Default();
  Node& group = ui::Group(parent, std::move(name)).Height(430);
  group.Layout().flexibleWidth = 1;
  ui::Box(group, "Background", theme.highlight.WithAlpha(0.35f)).Rounded(32).Fill();

  Node& input = ui::Group(group, "Input");
  auto col = ui::Column(input, {.padding = 30, .spacing = 20});
  ui::Label(col, "Text", ui::Key("Account.Confirmation.Text")).Height(190);
  ui::Button(col, "Resend", ui::Key("Account.Confirmation.Resend"), ui::ButtonKind::Secondary).Width(720);

  Node& result = ui::Group(group, "Result");
  Text& text =
      ui::Label(result, "Text", ui::Key(AccountSettings::Current().confirmationPendingInfo.successLocalizationKey))
          .Fill(40, 30, 40, 30)
          .Align(TextAlign::MiddleCenter)
          .Bold();
  // The component is needed in either case, because Resend changes the message through its key.
  LocalizedText* localized = LocalizedTextOf(text);
  if (!localized) {  // no localization installed: keep the text on the label all the same
    localized = &text.AddComponent<LocalizedText>();
    localized->SetTarget([&text](const std::string& s) { text.SetText(s); });
  }

  // The controller is a component of the group's node, so the references captured by the button
  // below it live in the same tree.
  auto& info = group.AddComponent<ConfirmationPendingInfo>(group, input, result, *localized, blocked);
  if (auto* resend = input.FindAs<engine::Button>("Column/Resend"))
    resend->onClick.Connect([&info] { info.OnResendClick(); });
  // Called by hand to set the starting state, with the notice shown and the result hidden.
  info.OnEnable();
  return info;
}

void ConfirmationPendingInfo::OnEnable() {
  Fades::Init(input, true);
  Fades::Init(result, false);
}

void ConfirmationPendingInfo::OnResendClick() { tasks_.Start(Resend()); }

Task<> ConfirmationPendingInfo::Resend() {
  // The screen takes touches again before the next line runs, whatever the answer was.
  const int code = co_await form::BlockedCall(blocked_, account::ResendActivationLink(), &canvasGroup);
  const auto& keys = AccountSettings::Current().confirmationPendingInfo;
  // Code 0 is success. Text and colour are set while the result is still hidden, so the old
  // message is not seen fading in.
  resultText.SetKey(code == 0 ? keys.successLocalizationKey : keys.errorLocalizationKey);
  if (auto* label = result.FindAs<Text>("Text"))
    label->SetColor(code == 0 ? Theme::Default().text : Theme::Default().error);
  form::SwitchPanels(input, result);
  // A success ends here and leaves the result in place of the button.
  if (code == 0) co_return;
  Trace::Emit(
      "error",
      {{"where", "ConfirmationPendingInfo"}, {"message", resultText.Text()}, {"key", keys.errorLocalizationKey}});
  co_await WaitForSecondsRealtime(ERROR_SECONDS);
  form::SwitchPanels(result, input);
}

}  // namespace spl
