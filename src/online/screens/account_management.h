// account_management.h — "AccountManagement": the scene of the account
// forms. It hosts the login, the account creation, the assignment of an own
// password and the password reset, shows one of them at a time, and is left
// through `Next` once the user is logged in.
//
// The first panel: the password assignment for a logged-in user who still
// has the password the server generated; else the login when this device
// has had an account; else the account creation.
#pragma once
#include <memory>
#include <optional>

#include "engine/core/task.h"
#include "engine/scene/scene.h"
#include "engine/ui/node.h"
#include "online/screens/account_creation.h"
#include "online/screens/account_form.h"
#include "online/screens/login.h"
#include "online/screens/password_assignment.h"
#include "online/screens/password_reset.h"

namespace spl {

class AccountManagement {
 public:
  // Builds the scene's canvas and panels, shows the first panel at once
  // and fades the scene in.
  explicit AccountManagement(engine::Scene& scene);
  ~AccountManagement();

  engine::Node& canvasGroup;
  std::unique_ptr<Login> login;
  std::unique_ptr<AccountCreation> accountCreation;
  std::unique_ptr<PasswordAssignment> passwordAssignment;
  std::unique_ptr<PasswordReset> passwordReset;

  // The way out after a login, a new account or an own password: remembers
  // that this device has an account, then fades the scene out and switches
  // forwards to "TutorialSelection", or to "Dashboard" (with its pop-up
  // allowed as given) once the tutorial selection has been seen.
  void Next(bool isDashboardPopUpAllowed);

  // Fades `from` out, resets `to` as it is enabled, and fades it in.
  template <typename From, typename To>
  void ChangePanel(From& from, To& to) {
    form::SwitchPanels(from.canvasGroup, to.canvasGroup, [&to] { to.OnEnable(); });
  }

  // The scene's tasks: a form's call dies with the scene.
  engine::TaskRunner& Tasks() { return scene_.Tasks(); }

 private:
  engine::Scene& scene_;
  bool leaving_ = false;
};

}  // namespace spl
