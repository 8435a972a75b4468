/*
 * Fills the card with a read-only view of the current user. Name, address and confirmation state
 * are read once, during the call, so a later change shows only when the panel is built again.
 */
#include "online/screens/profile_panel.h"

#include "engine/ui/ui.h"
#include "online/screens/account_form.h"
#include "online/screens/confirmation_pending_info.h"
#include "online/user_session.h"

namespace spl {

using namespace engine;

void BuildProfilePanel(Node& panel, std::function<void()> close) {
  auto col = ui::Column(panel, {.padding = 60, .spacing = 24}, "Profile");
  form::Headline(col, ui::Key("Account.Profile.Headline"));
  if (const User* user = UserSession::Current()) {
    // Without first and last name the name is the address: shown once.
    const std::string name = user->Name();
    if (name != user->emailAddress) {
      form::Caption(col, "NameCaption", ui::Key("Account.Profile.Name"));
      ui::Label(col, "Name", name, TextStyle::Subhead).Height(90).Align(TextAlign::MiddleLeft).BestFit(44);
    }
    form::Caption(col, "EmailCaption", ui::Key("Account.EmailAddress"));
    ui::Label(col, "EmailAddress", user->emailAddress, TextStyle::Subhead)
        .Height(90)
        .Align(TextAlign::MiddleLeft)
        .BestFit(44);
    // A new user gets no notice even while unconfirmed; both flags must be false.
    if (!user->isNew && !user->isConfirmed) {
      ui::Spacer(col, 20);
      // The dashboard as a whole waits while the mail is requested.
      ConfirmationPendingInfo::Add(col, *panel.Root());
    }
  }
  ui::Spacer(col);
  // The callback moves into the handler, because the parameter is gone by the time of the click.
  // An empty one is allowed and makes the button do nothing.
  ui::Button(col, "Close", ui::Key("Account.Profile.Close")).OnClick([close = std::move(close)] {
    if (close) close();
  });
}

}  // namespace spl
