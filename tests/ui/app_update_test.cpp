// The update screen: its texts come from the table and its one button leads
// to the store page of the settings.
#include <gtest/gtest.h>

#include "engine/device/url_opener.h"
#include "engine/ui/text.h"
#include "support/screen_app.h"
#include "ui/menu_settings.h"

TEST(AppUpdate, ShowsItsTextsAndOpensTheStorePage) {
  testsupport::ScreenApp app({.offline = true, .firstScene = "AppUpdate"});
  ASSERT_TRUE(app.WaitForScene("AppUpdate"));
  // The cast gives null both for a missing node and for one that isn't a Text, so the assert below
  // covers both.
  auto* headline = dynamic_cast<engine::Text*>(app.Find("AppUpdate/Screen/Card/Column/Headline"));
  ASSERT_NE(headline, nullptr);
  EXPECT_EQ(headline->GetText(), "Zeit für ein Update");
  app.Screenshot("app_update");
  ASSERT_TRUE(app.Tap("AppUpdate/Screen/Card/Column/Update"));
  EXPECT_EQ(engine::UrlOpener::LastOpenedUrl(), spl::MenuSettings::Current().updateUrl);
  // Without this, the comparison above would also pass if both addresses were empty.
  EXPECT_FALSE(spl::MenuSettings::Current().updateUrl.empty());
}

TEST(MenuSettings, NamesTheFileAndTheFieldOfABadValue) {
  struct Case {
    const char* json;
    const char* message;
  };
  // The cases fail one level deeper each time: the root is no object, the root is an object
  // without its AppUpdate section, and the section is there but its updateUrl is refused.
  for (const Case& c : {Case{"[]", "menus.json: menus: is not a JSON object"},
                        Case{"{}", "menus.json: menus.AppUpdate"},
                        Case{R"j({"AppUpdate": {"updateUrl": "javascript:alert(1)"}})j", "menus.json: AppUpdate.updateUrl"}}) {
    std::string error;
    EXPECT_FALSE(spl::MenuSettings::Parse(c.json, "menus.json", &error));
    // Searches for a part of the message, so further wording around it is allowed.
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}
