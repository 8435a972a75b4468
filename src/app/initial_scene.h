// initial_scene.h — which screen start-up shows first.
#pragma once
#include <string>

namespace spl {

struct InitialSceneInputs {
  bool isOffline = false;
  bool apiUrlKnown = false;            // the descriptor said "api_supported"
  bool hasAgreedToTerms = false;
  bool userLoggedIn = false;
  bool userHasRandomPassword = false;  // the server generated the password
  bool hasSeenTutorialSelection = false;
};

struct InitialSceneChoice {
  std::string scene;
  bool hideLogo = true;                // the logo goes with the loading screen
  bool loadAssetBundles = true;        // refresh and open the content first
  bool dashboardPopUpAllowed = false;
};

// Offline or with a known API: "Terms" until accepted; then "Dashboard" or
// "TutorialSelection" for an offline player or a user with their own
// password; else "AccountManagement". An unsupported app version leads to
// "AppUpdate", keeps the logo and loads no content.
InitialSceneChoice ChooseInitialScene(const InitialSceneInputs& in);

}  // namespace spl
