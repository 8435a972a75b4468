// Every text a screen asks for by a literal key (`ui::Key("...")`) has a
// row in the localization table, so no label stays empty.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "engine/text/table_reader.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::set<std::string> TableKeys() {
  std::set<std::string> keys;
  for (const auto& e : fs::directory_iterator(fs::path(SPL_SOURCE_DIR) / "content" / "localization")) {
    if (e.path().extension() != ".csv") continue;
    std::unordered_map<std::string, std::string> rows;
    engine::ReadKeyedTexts(ReadFile(e.path()), rows);
    for (const auto& [k, v] : rows) keys.insert(k);
  }
  return keys;
}

}  // namespace

TEST(ScreenKeys, EveryLiteralKeyOfTheScreensHasAText) {
  const std::set<std::string> keys = TableKeys();
  ASSERT_FALSE(keys.empty());
  const std::regex literal(R"re(\bKey\(\s*"([^"]+)"\s*[,)])re");  // whole literal keys only
  std::size_t seen = 0;
  for (const auto& e : fs::recursive_directory_iterator(fs::path(SPL_SOURCE_DIR) / "src")) {
    if (e.path().extension() != ".cpp" && e.path().extension() != ".h") continue;
    if (e.path().string().find("/engine/") != std::string::npos) continue;  // the engine has no table
    // Comments show keys as examples: only code counts.
    std::string text;
    std::istringstream lines(ReadFile(e.path()));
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
