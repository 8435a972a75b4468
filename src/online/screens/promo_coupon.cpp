/*
 * Offers the newsletter and then hands over to the next scene. The constructor has Layout build
 * the hidden node tree, binds the results to the public references, fills in the address and fades
 * the screen in. Buttons call back into the same object; each way out goes through Leave or
 * OnFeedbackClick, which share leaving_ so that just one scene switch is started.
 */
#include "online/screens/promo_coupon.h"

#include "app/game_manager.h"
#include "app/scene_names.h"
#include "app/shared/ui_fades.h"
#include "engine/runtime/scene_canvas.h"
#include "engine/ui/ui.h"
#include "online/screens/account_form.h"
#include "online/user_session.h"
#include "ui/dashboard.h"

namespace spl {

using namespace engine;

struct PromoCoupon::Parts {
  Node& group;
  ErrorMessage& errorMessage;
  ValidatedInputField& emailAddress;
};

PromoCoupon::Parts PromoCoupon::Layout(Scene& scene, PromoCoupon& screen) {
  Canvas& canvas = CreateSceneCanvas(scene, scenes::PromoCoupon);
  Node& group = ui::Group(canvas, "Screen").Hidden();
  auto card = ui::Panel(group, "Card").At(ui::Anchor::Top, {0, -210}).Size(960, 1600);
  auto col = ui::Column(card, {.padding = 60, .spacing = 24});
  form::Headline(col, ui::Key("Promo.Headline"));
  ui::Label(col, "Decoration", std::string("\U0001F48C"), TextStyle::Title).FontSize(130).Height(170);
  ui::Label(col, "Text", ui::Key("Promo.Text")).Height(330);
  form::Caption(col, "EmailCaption", ui::Key("Account.EmailAddress"));
  auto& email = ValidatedInputField::Add(col, "EmailAddress", ui::Key("Account.EmailAddress.Placeholder"),
                                         ContentType::EmailAddress);
  ErrorMessage& error = form::MessageLine(col);
  ui::Spacer(col);
  ui::Button(col, "Send", ui::Key("Promo.Send")).Width(840).OnClick([&screen] { screen.OnSendClick(); });
  auto row = ui::Row(col, {.spacing = 20}, "Ways").Height(150);
  row->Layout().flexibleWidth = 1;
  ui::Button(row, "Skip", ui::Key("Promo.Skip"), ui::ButtonKind::Quiet).Width(410).OnClick([&screen] {
    screen.OnSkipClick();
  });
  ui::Button(row, "Feedback", ui::Key("Promo.Feedback"), ui::ButtonKind::Quiet).Width(410).OnClick([&screen] {
    screen.OnFeedbackClick();
  });
  return {group, error, email};
}

// Layout runs before the members are bound, so its handlers may store the reference to this
// object, but nothing in it may read a field through it.
PromoCoupon::PromoCoupon(Scene& scene) : PromoCoupon(Layout(scene, *this)) {}

PromoCoupon::PromoCoupon(const Parts& parts)
    : canvasGroup(parts.group), errorMessage(parts.errorMessage), emailAddress(parts.emailAddress) {
  // Without a logged-in user the field stays empty and the address has to be typed.
  if (const User* user = UserSession::Current()) emailAddress.SetText(user->emailAddress);
  Fades::Show(canvasGroup);
}

void PromoCoupon::OnSendClick() {
  const auto address = form::CheckedEmailAddress(errorMessage, emailAddress, "PromoCoupon", "General.StatusEmail");
  // No address means it was refused: the screen stays open and nothing is sent.
  if (!address) return;
  GameManager::Instance()->SubscribeFromPromo(*address);
  Leave();
}

void PromoCoupon::OnSkipClick() { Leave(); }

void PromoCoupon::Leave() {
  if (leaving_) return;
  leaving_ = true;
  canvasGroup.SetInteractable(false);
  // Set before the switch is requested, so the flag is in place when the dashboard comes up.
  Dashboard::isPopUpAllowed = true;
  GameManager::Instance()->SwitchActiveScene(scenes::Dashboard, true, Fades::Done(Fades::Hide(canvasGroup)));
}

// Takes the same lock as Leave but leaves Dashboard::isPopUpAllowed alone, as this way does not
// lead to the dashboard.
void PromoCoupon::OnFeedbackClick() {
  if (leaving_) return;
  leaving_ = true;
  canvasGroup.SetInteractable(false);
  GameManager::Instance()->SwitchToFeedback(Fades::Done(Fades::Hide(canvasGroup)));
}

}  // namespace spl
