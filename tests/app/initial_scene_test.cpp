/*
 * Runs the choice of the first scene over a table of launch states and compares the scene and its
 * three flags with the expected ones. No scene is loaded, so a new launch state needs only a new
 * row.
 */
#include "app/initial_scene.h"

#include <gtest/gtest.h>

using namespace spl;

TEST(InitialScene, EveryLaunchPath) {
  struct Case {
    const char* what;
    InitialSceneInputs in;
    const char* scene;
    bool popUp, logoHidden, bundles;
  };
  // Rows that share a prefix show which input wins. Terms come first, online or offline. A
  // server-generated password leads to AccountManagement although the tutorial selection was seen,
  // which would otherwise give the Dashboard. Without a known API URL and not offline, even a
  // logged-in user gets AppUpdate, the one row with all three flags false.
  const Case cases[] = {
      {"fresh install", {.apiUrlKnown = true}, "Terms", false, true, true},
      {"no credentials", {.apiUrlKnown = true, .hasAgreedToTerms = true}, "AccountManagement", false, true, true},
      {"login accepted, selection seen",
       {.apiUrlKnown = true, .hasAgreedToTerms = true, .userLoggedIn = true, .hasSeenTutorialSelection = true},
       "Dashboard", true, true, true},
      {"login accepted, selection not seen",
       {.apiUrlKnown = true, .hasAgreedToTerms = true, .userLoggedIn = true}, "TutorialSelection", false, true, true},
      {"server-generated password",
       {.apiUrlKnown = true, .hasAgreedToTerms = true, .userLoggedIn = true, .userHasRandomPassword = true,
        .hasSeenTutorialSelection = true},
       "AccountManagement", false, true, true},
      {"offline, terms not accepted", {.isOffline = true}, "Terms", false, true, true},
      {"offline", {.isOffline = true, .hasAgreedToTerms = true}, "TutorialSelection", false, true, true},
      {"offline, selection seen", {.isOffline = true, .hasAgreedToTerms = true, .hasSeenTutorialSelection = true},
       "Dashboard", true, true, true},
      {"unsupported version", {.hasAgreedToTerms = true, .userLoggedIn = true}, "AppUpdate", false, false, false},
  };
  for (const auto& c : cases) {
    const InitialSceneChoice got = ChooseInitialScene(c.in);
    EXPECT_EQ(got.scene, c.scene) << c.what;
    EXPECT_EQ(got.dashboardPopUpAllowed, c.popUp) << c.what;
    EXPECT_EQ(got.hideLogo, c.logoHidden) << c.what;
    EXPECT_EQ(got.loadAssetBundles, c.bundles) << c.what;
  }
}
