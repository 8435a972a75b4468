// The menus' settings file: what the screens rely on is checked at start-up
// with the file and the field in the message.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/storage/file_io.h"
#include "ui/menu_settings.h"

namespace {

// The file is read and parsed afresh on each call, so a test can change its copy without affecting
// the next case.
nlohmann::json Shipped() {
  auto text = engine::ReadWholeFile(std::string(SPL_SOURCE_DIR) + "/data/config/menus.json");
  return nlohmann::json::parse(text.Value());
}

}  // namespace

TEST(MenuSettings, TheShippedFileReads) {
  std::string error;
  auto s = spl::MenuSettings::Parse(Shipped().dump(), "menus.json", &error);
  ASSERT_TRUE(s) << error;
  // Three toggles are expected: the first has a document to read, the third is a plain consent
  // without one.
  EXPECT_EQ(s->termsToggles.size(), 3u);
  EXPECT_TRUE(s->termsToggles[0].HasDocument());
  EXPECT_FALSE(s->termsToggles[2].HasDocument());
  EXPECT_EQ(s->supportPhone, "+49 30 1234 5678");
}

TEST(MenuSettings, RefusesWhatTheScreensCannotUse) {
  struct Case {
    const char* pointer;  // JSON pointer into the shipped file
    nlohmann::json value;
    const char* message;
  };
  // An empty text key in toggle 0 leaves half a document behind, since the shipped entry has one;
  // that is what "needs both" answers.
  const Case cases[] = {
      {"/Terms/toggles", nlohmann::json::array(), "menus.json: Terms.toggles"},
      {"/Terms/toggles/0/textLocalizationKey", "", "menus.json: Terms.toggles[0]: a document needs both"},
      {"/Credits/scrollSpeed", 0, "menus.json: Credits.scrollSpeed"},
      {"/Support/phone", "030 1234 5678; rm", "menus.json: Support.phone"},
      {"/Support/email", "hilfe at example", "menus.json: Support.email"},
      {"/Advertisement/shopUrl", "file:///etc/passwd", "menus.json: Advertisement.shopUrl"},
      {"/Help/rulesUrl", "https://", "menus.json: Help.rulesUrl"},
  };
  for (const Case& c : cases) {
    nlohmann::json j = Shipped();
    // Overwrites a single field through its JSON pointer. The rest stays as shipped, so a refusal
    // can be put down to that one field.
    j[nlohmann::json::json_pointer(c.pointer)] = c.value;
    std::string error;
    EXPECT_FALSE(spl::MenuSettings::Parse(j.dump(), "menus.json", &error)) << c.pointer;
    // Searching for a part of the message pins down file and field but leaves the remaining
    // wording free.
    EXPECT_NE(error.find(c.message), std::string::npos) << c.pointer << ": " << error;
  }
}
