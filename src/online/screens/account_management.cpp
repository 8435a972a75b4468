/*
 * Builds the four account panels under one hidden group, starts with the one that fits the session
 * and the device's stored flag, and fades the group in. Next leads out again, and its flag lets
 * the scene switch start just once.
 */
#include "online/screens/account_management.h"

#include "ui/dashboard.h"

#include "app/game_manager.h"
#include "app/scene_names.h"
#include "app/shared/custom_player_prefs.h"
#include "app/shared/ui_fades.h"
#include "engine/runtime/scene_canvas.h"
#include "engine/ui/ui.h"
#include "online/user_session.h"

namespace spl {

using namespace engine;

AccountManagement::AccountManagement(Scene& scene)
    : canvasGroup(ui::Group(CreateSceneCanvas(scene, scenes::AccountManagement), "Screen").Hidden()), scene_(scene) {
  // The panels receive this object while it is still being built, so a panel's constructor must
  // not reach for a sibling: those created further down are still null.
  login = std::make_unique<Login>(canvasGroup, *this);
  accountCreation = std::make_unique<AccountCreation>(canvasGroup, *this);
  passwordAssignment = std::make_unique<PasswordAssignment>(canvasGroup, *this);
  passwordReset = std::make_unique<PasswordReset>(canvasGroup, *this);

  const User* user = UserSession::Current();
  // Tested before HasAccount, because both can be true at once and the login would then hide the
  // password assignment.
  if (user && user->hasRandomPassword) {
    Fades::Init(passwordAssignment->canvasGroup, true);
    passwordAssignment->OnEnable();
  } else if (CustomPlayerPrefs::HasAccount()) {
    Fades::Init(login->canvasGroup, true);
    login->OnEnable();
  } else {
    Fades::Init(accountCreation->canvasGroup, true);
    accountCreation->OnEnable();
  }
  Fades::Show(canvasGroup);
}

AccountManagement::~AccountManagement() = default;

void AccountManagement::Next(bool isDashboardPopUpAllowed) {
  if (leaving_) return;  // a second way out while the first one fades
  leaving_ = true;
  CustomPlayerPrefs::SetHasAccount(true);
  const bool toDashboard = CustomPlayerPrefs::HasSeenTutorialSelection();
  // Set before the switch starts; the way to the tutorial selection leaves the flag as it was.
  if (toDashboard) Dashboard::isPopUpAllowed = isDashboardPopUpAllowed;
  canvasGroup.SetInteractable(false);
  GameManager::Instance()->SwitchActiveScene(toDashboard ? scenes::Dashboard : scenes::TutorialSelection, true,
                                             Fades::Done(Fades::Hide(canvasGroup)));
}

}  // namespace spl
