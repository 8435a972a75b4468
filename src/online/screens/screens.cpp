#include "online/screens/screens.h"

#include "app/scene_names.h"
#include "engine/scene/scene_manager.h"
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

bool RegisterAccountScreens(const std::string& configFolder, std::string* error) {
  auto settings = AccountSettings::LoadFile(configFolder + "/account.json", error);
  if (!settings) return false;
  AccountSettings::Install(std::move(*settings));
  auto profile = ProfileSettings::LoadFile(configFolder + "/profile.json", error);
  if (!profile) return false;
  ProfileSettings::Install(std::move(*profile));
  auto sharing = SharingSettings::LoadFile(configFolder + "/sharing.json", error);
  if (!sharing) return false;
  SharingSettings::Install(std::move(*sharing));
  engine::SceneManager::Register(scenes::AccountManagement,
                                 [](engine::Scene& scene) { scene.Make<AccountManagement>(scene); });
  // The screens after a game.
  engine::SceneManager::Register(scenes::Share, [](engine::Scene& scene) { scene.Make<Share>(scene); });
  engine::SceneManager::Register(scenes::PromoCoupon, [](engine::Scene& scene) { scene.Make<PromoCoupon>(scene); });
  engine::SceneManager::Register(scenes::Feedback, [](engine::Scene& scene) { scene.Make<Feedback>(scene); });
  // The dashboard's profile card is the profile editor.
  Dashboard::SetProfilePanelBuilder(Profile::Build);
  return true;
}

}  // namespace spl
