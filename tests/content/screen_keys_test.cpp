// Every text a screen asks for by a literal key (`ui::Key("...")`) has a
// row in the localization table, so no label stays empty.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "support/source_texts.h"

namespace fs = std::filesystem;
using testsupport::SourceFile;

TEST(ScreenKeys, EveryLiteralKeyOfTheScreensHasAText) {
  std::set<std::string> keys;
  for (const auto& [key, text] : testsupport::SourceTexts()) keys.insert(key);
  ASSERT_FALSE(keys.empty());
  const std::regex literal(R"re(\bKey\(\s*"([^"]+)"\s*[,)])re");  // whole literal keys only
  std::size_t seen = 0;
  for (const auto& e : fs::recursive_directory_iterator(fs::path(SPL_SOURCE_DIR) / "src")) {
    if (e.path().extension() != ".cpp" && e.path().extension() != ".h") continue;
    if (e.path().string().find("/engine/") != std::string::npos) continue;  // the engine has no table
    // Comments show keys as examples: only code counts.
    std::string text;
    std::istringstream lines(SourceFile(e.path()));
    for (std::string line; std::getline(lines, line);)
      if (line.find_first_not_of(' ') == std::string::npos || line.compare(line.find_first_not_of(' '), 2, "//"))
        text += line + '\n';
    for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it) {
      ++seen;
      const std::string key = (*it)[1];
      EXPECT_TRUE(keys.count(key)) << fs::relative(e.path(), SPL_SOURCE_DIR).string() << ": key \"" << key
                                   << "\" has no row in content/localization";
    }
  }
  EXPECT_GT(seen, 0u);
}
