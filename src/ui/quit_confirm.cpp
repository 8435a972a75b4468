/*
 * Swaps the settings' card for a question and back again. `Show` and `OnCancelClick` mirror each
 * other, each fading one card out and the other in, while confirming only locks the card and runs
 * the callback, leaving what follows to the caller.
 */
#include "ui/quit_confirm.h"

#include "app/shared/ui_fades.h"
#include "engine/ui/ui.h"

namespace spl {

using namespace engine;

namespace {
// The handlers keep a reference to `confirm`, which is still being constructed here; it may be
// stored but not used yet, and the object must stay at its address while the buttons can be
// tapped.
Node& Card(Node& parent, QuitConfirm& confirm) {
  auto card = ui::Panel(parent, "QuitConfirm").At(ui::Anchor::Center, {0, -40}).Size(960, 840).Hidden();
  auto col = ui::Column(card, {.padding = 50, .spacing = 30});
  ui::Label(col, "Headline", ui::Key("Settings.QuitConfirm.Headline"), TextStyle::Headline).Height(110);
  ui::Label(col, "Text", ui::Key("Settings.QuitConfirm.Text")).Height(200);
  ui::Button(col, "Cancel", ui::Key("Settings.QuitConfirm.Cancel")).Width(840).OnClick([&confirm] {
    confirm.OnCancelClick();
  });
  ui::Button(col, "Confirm", ui::Key("Settings.QuitConfirm.Confirm"), ui::ButtonKind::Secondary)
      .Width(840)
      .OnClick([&confirm] { confirm.OnConfirmClick(); });
  return card;
}
}  // namespace

QuitConfirm::QuitConfirm(Node& parent, Node& replaces, std::function<void()> onConfirm)
    : canvasGroup(Card(parent, *this)), replaces_(replaces), onConfirm_(std::move(onConfirm)) {}

void QuitConfirm::Show() {
  Fades::Hide(replaces_);
  Fades::Show(canvasGroup);
}

void QuitConfirm::OnConfirmClick() {
  canvasGroup.SetInteractable(false);  // one quit, however often it is tapped
  if (onConfirm_) onConfirm_();
}

void QuitConfirm::OnCancelClick() {
  Fades::Hide(canvasGroup);
  Fades::Show(replaces_);
}

}  // namespace spl
