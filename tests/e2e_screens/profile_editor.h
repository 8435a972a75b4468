// profile_editor.h — the dashboard's profile editor against the real server:
// an account made on the server, its credentials stored, and the app
// started so that the silent login takes it to the dashboard.
#pragma once
#include <memory>
#include <string>

#include <algorithm>

#include "app/shared/custom_player_prefs.h"
#include "e2e_screens/account_screens.h"
#include "engine/ui/scroll_view.h"
#include "online/screens/profile.h"

namespace e2e {

// Where the editor's parts are.
inline const std::string kProfile = "Dashboard/Screen/Profile";
inline const std::string kProfileForm = kProfile + "/Input/Column";
inline const std::string kFields = kProfileForm + "/Fields/Viewport/Content";
inline const std::string kPendingInfo = kFields + "/ConfirmationPendingInfo";
inline const std::string kEmailChange = kProfile + "/EmailAddressChange/Input/Column";
inline const std::string kEmailChangeDone = kProfile + "/EmailAddressChange/Success/Column";
inline const std::string kPasswordChange = kProfile + "/PasswordChange/Column";
inline const std::string kDateSelection = kProfile + "/DateSelection/Column";
inline const std::string kCountrySelection = kProfile + "/CountrySelection/Column";
inline const std::string kCountries = kCountrySelection + "/List/Viewport/Content";
inline const std::string kMenu = "Dashboard/Screen/Menu";
inline const std::string kUserName = "Dashboard/Screen/Header/Row/UserName";
inline const std::string kProfileButton = "Dashboard/Screen/Header/Row/ProfileButton";

// A field of the form by its name ("FirstName", "EmailAddress", ...).
inline std::string FieldPath(const std::string& name) {
  if (name == "FirstName" || name == "LastName") return kFields + "/Names/" + name + "Block/" + name;
  if (name == "ZipCode" || name == "City") return kFields + "/Place/" + name + "Block/" + name;
  return kFields + "/" + name + "Block/" + name;
}

// The editor on the dashboard's profile card (null when there is none).
inline spl::Profile* ProfileOf(testsupport::ScreenApp& app) {
  engine::Node* panel = app.Find(kProfile);
  return panel ? panel->GetComponent<spl::Profile>() : nullptr;
}

// Scrolls the form's list so that the block holding `path` sits in the
// middle of it (as far as the list scrolls), as a finger would.
inline bool Reveal(testsupport::ScreenApp& app, const std::string& path) {
  auto* list = dynamic_cast<engine::ScrollView*>(app.Find(kProfileForm + "/Fields"));
  engine::Node* node = app.Find(path);
  if (!list || !node) return false;
  engine::Node* content = list->Content();
  while (node && node->Parent() != content) node = node->Parent();
  if (!node) return false;
  const float viewport = list->Viewport()->LocalRect().height;
  const float range = std::max(0.0f, content->LocalRect().height - viewport);
  const float offset = std::clamp(-viewport / 2 - node->AnchoredPosition().y, 0.0f, range);
  content->SetAnchoredPosition({content->AnchoredPosition().x, offset});
  list->StopMovement();
  app.Driver().RunFrames(3);
  return true;
}

class ProfileEditor : public AccountScreens {
 protected:
  // An account of `email` with its own password `password`; with
  // `complemented` its profile counts as done (no pop-up).
  Created MakeAccount(const std::string& email, const std::string& password, bool complemented) {
    Created account = CreateAccount(email);
    EXPECT_EQ(Get("/api/ChangePassword.php",
                  {{"sid", account.sid}, {"password", account.password}, {"password_new", password}})
                  .json["changepassword"]["error_code"],
              0);
    if (complemented) {
      EXPECT_EQ(Get("/api/UpdateProfile.php", {{"sid", account.sid}, {"complemented", "1"}}).json["error_code"], 0);
    }
    account.password = password;
    return account;
  }

  // The app logged in silently with these credentials, on the dashboard.
  std::unique_ptr<testsupport::ScreenApp> StartOnDashboard(const std::string& email, const std::string& password) {
    auto app = Start([&] {
      spl::CustomPlayerPrefs::SetHasAgreedToTerms(true);
      spl::CustomPlayerPrefs::SetHasAccount(true);
      spl::CustomPlayerPrefs::SetHasSeenTutorialSelection(true);
      spl::CustomPlayerPrefs::SaveLoginCredentials(email, password);
    });
    EXPECT_TRUE(app->WaitForScene("Dashboard"));
    return app;
  }

  // Types into a field of the form (scrolled into view first).
  bool EnterField(testsupport::ScreenApp& app, const std::string& name, const std::string& text) {
    return Reveal(app, FieldPath(name)) && Enter(app, FieldPath(name), text);
  }
  // Taps a part of the form (scrolled into view first).
  bool TapInForm(testsupport::ScreenApp& app, const std::string& path) { return Reveal(app, path) && app.Tap(path); }

  // Opens the profile from the menu.
  bool OpenProfile(testsupport::ScreenApp& app) {
    return app.Tap(kProfileButton) && app.IsShown(kProfileForm + "/Buttons/Save");
  }
};

}  // namespace e2e
