// quit_confirm.h — the question the settings ask before they end a game.
//
// Ending a game drops its saved state, and the quit button sits right under
// "Weiter" on a device lying in the middle of the table: one stray tap must
// not cost the evening. The card takes the place of the settings' own card
// (`replaces`); "Ja, beenden" runs `onConfirm`, "Weiterspielen" brings the
// settings back.
#pragma once
#include <functional>

#include "engine/ui/node.h"

namespace spl {

class QuitConfirm {
 public:
  // Builds the card, hidden, as the last child of `parent`.
  QuitConfirm(engine::Node& parent, engine::Node& replaces, std::function<void()> onConfirm);

  engine::Node& canvasGroup;

  void Show();
  void OnConfirmClick();
  void OnCancelClick();

 private:
  engine::Node& replaces_;
  std::function<void()> onConfirm_;
};

}  // namespace spl
