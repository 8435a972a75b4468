/*
 * Picks the first screen from the start-up facts through ordered checks, where the first match
 * wins.
 */
#include "app/initial_scene.h"

#include "app/scene_names.h"

namespace spl {

InitialSceneChoice ChooseInitialScene(const InitialSceneInputs& in) {
  InitialSceneChoice c;
  if (!in.isOffline && !in.apiUrlKnown) {
    c.scene = scenes::AppUpdate;
    c.hideLogo = false;
    c.loadAssetBundles = false;
    return c;
  }
  // The terms come before the login checks, so an offline player has to accept them too.
  if (!in.hasAgreedToTerms) {
    c.scene = scenes::Terms;
  } else if (in.isOffline || (in.userLoggedIn && !in.userHasRandomPassword)) {
    c.scene = in.hasSeenTutorialSelection ? scenes::Dashboard : scenes::TutorialSelection;
    c.dashboardPopUpAllowed = in.hasSeenTutorialSelection;
  } else {
    c.scene = scenes::AccountManagement;
  }
  return c;
}

}  // namespace spl
