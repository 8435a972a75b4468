/*
 * Checks the configuration loaders against the shipped data directory and against deliberately
 * broken text. The shipped files must load and hold usable values; the broken ones must fail with
 * a message that starts with the file and field. The shipped data is found through SPL_SOURCE_DIR,
 * so the working directory does not matter.
 */
#include "app/app_config.h"
#include "app/base_scene.h"

#include <gtest/gtest.h>

using namespace spl;

TEST(AppConfig, ShippedFileLoadsAndServerOverrideMovesBothAddresses) {
  std::string error;
  auto c = AppConfig::LoadFile(std::string(SPL_SOURCE_DIR) + "/data/config/app.json", &error);
  ASSERT_TRUE(c) << error;
  EXPECT_GT(c->webRequestTimeout, 0);
  // The address ends in a slash, and the results below must still have just one before the file
  // name.
  c->UseServer("http://127.0.0.1:9000/");
  EXPECT_EQ(c->getApiUrl, "http://127.0.0.1:9000/api.json");
  EXPECT_EQ(c->contentUrl, "http://127.0.0.1:9000/content");
}

TEST(AppConfig, ProblemsNameFileAndField) {
  const std::string base = R"({"getApiUrl":"http://a/api.json","contentUrl":"http://a/content","webRequestTimeout":10,
    "feedbackFeatureVersion":1,"minLoadingTime":2,"minPasswordLength":6,"neutralColor":"#112233",
    "countriesAssetName":"countries"})";
  struct Case { std::string from, to, message; };
  // Each case spoils one entry of a text that is otherwise the same, so the message can be traced
  // to that entry.
  for (const auto& c : std::vector<Case>{
           {"\"webRequestTimeout\":10", "\"webRequestTimeout\":0", "app.json: app.webRequestTimeout: must lie between"},
           {"\"neutralColor\":\"#112233\"", "\"neutralColor\":\"grau\"", "app.json: app.neutralColor: must be a colour"},
           {"http://a/api.json", "file:///etc/passwd", "app.json: app.getApiUrl: must start with http"},
           {"\"countriesAssetName\":\"countries\"", "\"x\":1", "app.json: app.countriesAssetName: is missing"},
       }) {
    std::string text = base;
    // The from text must occur in base exactly as written: otherwise find returns npos and replace
    // throws.
    text.replace(text.find(c.from), c.from.size(), c.to);
    std::string error;
    EXPECT_FALSE(AppConfig::Parse(text, "app.json", &error));
    // Compares only the beginning, which leaves the rest of the wording free to change.
    EXPECT_EQ(error.substr(0, c.message.size()), c.message);
  }
}

TEST(AppConfig, TheShippedConfigurationGivesEveryKindItsVoiceIntroductions) {
  std::string error;
  auto config = LoadConfiguration(std::string(SPL_SOURCE_DIR) + "/data/config", &error);
  ASSERT_TRUE(config) << error;
  for (const auto& kind : config->game.Kinds()) {
    EXPECT_FALSE(kind->moderations.empty()) << kind->name;
    for (const auto& m : kind->moderations) EXPECT_FALSE(m.intros.empty()) << kind->name;
  }
  // A solo kind introduces itself differently in each of the three phases.
  EXPECT_GE(config->game.Find("KnowIt")->moderations.size(), 3u);
}
