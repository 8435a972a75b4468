// The widget gallery: every page opens from its tab and shows its widgets;
// the buttons start what they say. Screenshots of every page and state.
#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "support/screen_app.h"
#include "ui/widget_gallery.h"
#include "ui/widgets/widget_settings.h"

namespace {
// Both prefixes end in a slash, so a page or tab name can follow directly. One side of the joining
// has to be a std::string, because + can't join two character pointers.
constexpr const char* PAGES = "WidgetGallery/Screen/Pages/";
constexpr const char* TABS = "WidgetGallery/Screen/Tabs/";

std::string TextOf(testsupport::ScreenApp& app, const std::string& path) {
  auto* t = dynamic_cast<engine::Text*>(app.Find(path));
  return t ? t->GetText() : "<none>";
}
}  // namespace

// The test is one journey through a single app, and each step builds on the state the last one
// left. The taps are therefore ASSERTs: after a missed tap the later checks would look at the
// wrong page.
TEST(WidgetGallery, ShowsEveryPageAndItsStates) {
  testsupport::ScreenApp app({.offline = true, .firstScene = "WidgetGallery"});
  ASSERT_TRUE(app.WaitForScene("WidgetGallery"));
  EXPECT_EQ(TextOf(app, "WidgetGallery/Screen/Headline"), "Die Bausteine der App");

  // Pictures: the slideshow, the players' figures, a blend and a turned card.
  EXPECT_TRUE(app.IsShown(std::string(PAGES) + "Page1/Slides/Show/SpriteSequence"));
  app.Screenshot("widgets_pictures");
  ASSERT_TRUE(app.Tap(std::string(PAGES) + "Page1/Blend/Side/BlendButton"));
  ASSERT_TRUE(app.Tap(std::string(PAGES) + "Page1/Flip/Side/FlipButton"));
  // Long enough for the blend and the turn to be under way, short enough that the picture still
  // catches them in motion.
  app.Driver().RunSeconds(0.3);
  app.Screenshot("widgets_pictures_turning");

  // Effects: letters popping up, the placeholder bursting, the tapped window.
  ASSERT_TRUE(app.Tap(std::string(TABS) + "Page2"));
  // Opening a tab must also hide the page that was open before.
  EXPECT_FALSE(app.IsShown(std::string(PAGES) + "Page1"));
  EXPECT_TRUE(app.IsShown(std::string(PAGES) + "Page2/Letters"));
  app.Screenshot("widgets_effects");
  ASSERT_TRUE(app.Tap(std::string(PAGES) + "Page2/Window/Show/HitArea"));
  EXPECT_EQ(TextOf(app, std::string(PAGES) + "Page2/Window/Side/Count"), "1-mal getippt");
  // The burst and the letters are both started before the clock runs on, so one picture at 0.45 s
  // shows them together. After 1.2 s more the placeholder's image has to be gone and the content
  // behind it visible.
  ASSERT_TRUE(app.Driver().Tap(std::string(PAGES) + "Page2/Burst/Side/BurstButton"));
  ASSERT_TRUE(app.Driver().Tap(std::string(PAGES) + "Page2/Letters/Column/ShowButton"));
  app.Driver().RunSeconds(0.45);
  app.Screenshot("widgets_effects_running");
  app.Driver().RunSeconds(1.2);
  EXPECT_FALSE(app.IsShown(std::string(PAGES) + "Page2/Burst/Show/Placeholder/Image"));
  EXPECT_TRUE(app.IsShown(std::string(PAGES) + "Page2/Burst/Show/Content"));
  app.Screenshot("widgets_effects_done");

  // Pickers: a date whose day wheel follows the month.
  ASSERT_TRUE(app.Tap(std::string(TABS) + "Page3"));
  EXPECT_EQ(TextOf(app, std::string(PAGES) + "Page3/Date/Column/Value"), "14. Mai 1990");
  app.Screenshot("widgets_pickers");
  auto* gallery = app.Find(std::string(PAGES) + "Page3");
  ASSERT_NE(gallery, nullptr);
  // Two steps down take Mai to März, one takes the 14th to the 13th. Both days exist in all the
  // months passed, so the day changes only through its own tap.
  ASSERT_TRUE(app.Tap(std::string(PAGES) + "Page3/Date/Column/Pickers/Month/DownButton/Button"));
  ASSERT_TRUE(app.Tap(std::string(PAGES) + "Page3/Date/Column/Pickers/Month/DownButton/Button"));
  ASSERT_TRUE(app.Tap(std::string(PAGES) + "Page3/Date/Column/Pickers/Day/DownButton/Button"));
  EXPECT_EQ(TextOf(app, std::string(PAGES) + "Page3/Date/Column/Value"), "13. März 1990");
  app.Screenshot("widgets_pickers_changed");

  // Fields: switches off and on, fields in a list.
  ASSERT_TRUE(app.Tap(std::string(TABS) + "Page4"));
  app.Screenshot("widgets_fields");
  const std::string fields = std::string(PAGES) + "Page4/Form/Column/List/Viewport/Content/";
  ASSERT_TRUE(app.Type(fields + "Field1", "Anna"));
  // Field2 is tapped and not typed into, which leaves its edit open for the focus check and the
  // last picture.
  ASSERT_TRUE(app.Tap(fields + "Field2"));
  auto* field = dynamic_cast<engine::InputField*>(app.Find(std::string(PAGES) + "Page4/Form/Column/List/Viewport/Content/Field2"));
  ASSERT_NE(field, nullptr);
  EXPECT_TRUE(field->IsFocused());
  app.Screenshot("widgets_fields_editing");
}

TEST(WidgetSettings, NamesTheFileAndTheFieldOfABadValue) {
  struct Case {
    const char* json;
    const char* message;
  };
  // The last two cases hold one bad value each among values that pass, so the message can only
  // name that field: first 300 for handleXOn, then "grey" where the other colours are written as #
  // and six hex digits.
  for (const Case& c : {Case{"[]", "widgets.json: widgets: is not a JSON object"},
                        Case{"{}", "widgets.json: widgets.CustomToggle"},
                        Case{R"j({"CustomToggle": {"handleXOff": -37, "handleXOn": 300, "colorOff": "#E6D5BF",
                                 "colorOn": "#009E73", "knobOff": "#FFFFFF", "knobOn": "#FFFFFF"}})j",
                             "widgets.json: CustomToggle.handleXOn"},
                        Case{R"j({"CustomToggle": {"handleXOff": -37, "handleXOn": 37, "colorOff": "grey",
                                 "colorOn": "#009E73", "knobOff": "#FFFFFF", "knobOn": "#FFFFFF"}})j",
                             "widgets.json: CustomToggle.colorOff"}}) {
    // A fresh string for each case, so that a message left by the case before can't satisfy the
    // check.
    std::string error;
    EXPECT_FALSE(spl::WidgetSettings::Parse(c.json, "widgets.json", &error));
    // Looks for the expected text anywhere in the message, so more detail may stand around it.
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}
