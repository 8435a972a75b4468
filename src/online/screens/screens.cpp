#include "online/screens/screens.h"

#include "app/scene_names.h"
#include "engine/scene/scene_manager.h"
#include "online/screens/account_management.h"
#include "online/screens/account_settings.h"
#include "online/screens/profile_panel.h"
#include "ui/dashboard.h"

namespace spl {

bool RegisterAccountScreens(const std::string& configFolder, std::string* error) {
  auto settings = AccountSettings::LoadFile(configFolder + "/account.json", error);
  if (!settings) return false;
  AccountSettings::Install(std::move(*settings));
  engine::SceneManager::Register(scenes::AccountManagement,
                                 [](engine::Scene& scene) { scene.Make<AccountManagement>(scene); });
  // The dashboard's profile card shows the account and its confirmation notice.
  Dashboard::SetProfilePanelBuilder(BuildProfilePanel);
  return true;
}

}  // namespace spl
