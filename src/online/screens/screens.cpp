/*
 * Loads the settings the account screens depend on, then makes those screens known by scene name
 * and hands the dashboard its profile editor.
 */
#include "online/screens/screens.h"

#include "app/scene_names.h"
#include "app/screen_registry.h"
#include "online/screens/account_management.h"
#include "online/screens/account_settings.h"
#include "online/screens/feedback.h"
#include "online/screens/profile.h"
#include "online/screens/profile_settings.h"
#include "online/screens/promo_coupon.h"
#include "online/screens/share.h"
#include "online/screens/sharing_settings.h"
#include "ui/dashboard.h"

namespace spl {

// Settings are installed file by file, and the first bad file ends the function before a single
// screen is registered. Settings installed up to then stay: a bad sharing.json leaves those of
// account.json and profile.json in place.
bool RegisterAccountScreens(const std::string& configFolder, std::string* error) {
  if (!InstallSettings(AccountSettings::LoadFile(configFolder + "/account.json", error))) return false;
  if (!InstallSettings(ProfileSettings::LoadFile(configFolder + "/profile.json", error))) return false;
  if (!InstallSettings(SharingSettings::LoadFile(configFolder + "/sharing.json", error))) return false;
  RegisterScreen<AccountManagement>(scenes::AccountManagement);
  // The screens after a game.
  RegisterScreen<Share>(scenes::Share);
  RegisterScreen<PromoCoupon>(scenes::PromoCoupon);
  RegisterScreen<Feedback>(scenes::Feedback);
  // The dashboard's profile card is the profile editor.
  Dashboard::SetProfilePanelBuilder(Profile::Build);
  return true;
}

}  // namespace spl
