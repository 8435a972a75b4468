// The terms: the next button follows the check boxes, Next needs all of
// them, and each document opens and closes over the card.
#include <gtest/gtest.h>

#include "app/shared/custom_player_prefs.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/toggle.h"
#include "menus_test_support.h"
#include "ui/terms.h"

namespace {

const std::string COLUMN = "Terms/Screen/Card/Column/";
std::string Box(int i) { return COLUMN + "Toggle" + std::to_string(i) + "/Check"; }
const std::string NEXT = COLUMN + "Next";

bool IsOn(testsupport::ScreenApp& app, int i) { return dynamic_cast<engine::Toggle*>(app.Find(Box(i)))->IsOn(); }

}  // namespace

TEST(Terms, TheNextButtonShowsOnlyWhileEveryBoxIsTicked) {
  testsupport::ScreenApp app({.offline = true});
  ASSERT_TRUE(app.WaitForScene("Terms"));  // a fresh install starts here
  app.Screenshot("menus_terms");
  EXPECT_FALSE(app.IsShown(NEXT));

  // Which box is tapped, and whether the next button shows afterwards.
  struct Step {
    int box;
    bool nextShown;
  };
  for (const Step& step : {Step{0, false}, Step{1, false}, Step{2, true}, Step{1, false}, Step{1, true},
                           Step{0, false}, Step{2, false}, Step{0, false}, Step{2, true}}) {
    const bool was = IsOn(app, step.box);
    ASSERT_TRUE(app.Tap(Box(step.box)));
    ASSERT_NE(IsOn(app, step.box), was) << "box " << step.box;
    EXPECT_EQ(app.IsShown(NEXT), step.nextShown) << "after box " << step.box;
  }
  app.Screenshot("menus_terms_all_ticked");
}

TEST(Terms, NextIsRefusedBeforeEveryBoxIsTickedAndThenStoresTheConsent) {
  testsupport::ScreenApp app({.offline = true});
  ASSERT_TRUE(app.WaitForScene("Terms"));
  ASSERT_TRUE(app.Tap(Box(0)));
  ASSERT_TRUE(app.Tap(Box(1)));
  // The hidden button is out of reach of any finger ...
  EXPECT_FALSE(app.Find(NEXT)->ActiveInHierarchy());
  // ... and its handler refuses as well (a second terms screen, two of three ticked).
  {
    engine::Scene scene("TermsCopy");
    spl::Terms copy(scene);
    copy.toggles[0]->SetIsOn(true);
    copy.toggles[2]->SetIsOn(true);
    copy.OnNextClick();
    app.Driver().RunSeconds(1);
    EXPECT_TRUE(copy.canvasGroup.Interactable());
  }
  EXPECT_EQ(app.ActiveScene(), "Terms");
  EXPECT_FALSE(spl::CustomPlayerPrefs::HasAgreedToTerms());

  ASSERT_TRUE(app.Tap(Box(2)));
  ASSERT_TRUE(app.Tap(NEXT));
  EXPECT_TRUE(spl::CustomPlayerPrefs::HasAgreedToTerms());
  // Offline the way leads on to the tutorial selection, whose screen this
  // folder does not have: the terms are gone all the same.
  EXPECT_TRUE(app.Driver().RunUntil([] { return engine::SceneManager::FindLoaded("Terms") == nullptr; }, 5));
}

TEST(Terms, EachDocumentOpensWithItsFullTextAndCloses) {
  testsupport::ScreenApp app({.offline = true});
  ASSERT_TRUE(app.WaitForScene("Terms"));
  struct Document {
    int box;
    const char* title;
    const char* screenshot;
  };
  for (const Document& d : {Document{0, "Nutzungsbedingungen", "menus_terms_conditions"},
                            Document{1, "Datenschutzerklärung", "menus_terms_privacy"}}) {
    const std::string card = "Terms/Screen/Document" + std::to_string(d.box);
    EXPECT_FALSE(app.IsShown(card));
    ASSERT_TRUE(app.Tap(COLUMN + "Toggle" + std::to_string(d.box) + "/Read"));
    EXPECT_TRUE(app.IsShown(card));
    EXPECT_EQ(menus::TextAt(app, card + "/Column/Title"), d.title);
    EXPECT_GT(menus::TextAt(app, card + "/Column/List/Viewport/Content/Text").size(), 1500u);
    app.Screenshot(d.screenshot);
    ASSERT_TRUE(app.Tap(card + "/Column/Close"));
    EXPECT_FALSE(app.IsShown(card));
  }
  // Reading ticks nothing.
  EXPECT_FALSE(IsOn(app, 0));
  EXPECT_FALSE(IsOn(app, 1));
}
