// Keeps the layers of src/ pointing down: reads the `#include "..."` lines of
// every file and names each include against the direction.
//
//   engine/                      nothing of the app
//   app/shared/                  engine
//   game/                        engine, app/shared
//   content/ audio/ online/      engine, app/shared, game (+ the sideways edges below)
//   app/                         everything below
//   flow/ minigames/ events/ tutorial/ ui/, content/screens/, online/screens/
//                                everything below, and ui/ (the shared widgets)
//   autoplay/                    everything below: the bot plays on every screen,
//                                and nothing but main.cpp includes it
//
// The screens of content delivery (game selection, download) and of the
// account live beside their subsystem in a screens/ folder, but they are
// screens: they sit on top with the other screen folders.
//   main.cpp, app_library.cpp    anything
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Includes between folders of the same level that are needed today. Keep
// this list free of cycles: a folder that another folder here includes must
// not include that one back.
const std::set<std::pair<std::string, std::string>> kSideways = {
    {"audio", "content"},  // voice clips are read from the content bundles
    {"events", "minigames"},  // the jokers serve the solo games' panel; the extra question shows the result
    {"events", "flow"},       // the event overlays draw the board's pieces; the move screen's hook takes the buzzers
    {"tutorial", "flow"},     // the tutorial's pages show the board's pieces and pictures
};

// The folder a path of src/ belongs to: "app/shared", or its first part
// ("game", "app", ...), or "" for the files at the top of src/.
std::string Unit(const std::string& path) {
  if (path.rfind("app/shared/", 0) == 0) return "app/shared";
  for (const char* screens : {"content/screens/", "online/screens/"})
    if (path.rfind(screens, 0) == 0) return std::string(screens, std::string(screens).size() - 1);
  const auto slash = path.find('/');
  return slash == std::string::npos ? "" : path.substr(0, slash);
}

// Position from the bottom; -1 for a folder the rules do not know.
int Level(const std::string& unit) {
  static const std::map<std::string, int> levels = {
      {"engine", 0},  {"app/shared", 1}, {"game", 2},      {"content", 3},  {"audio", 3},
      {"online", 3},  {"app", 4},        {"flow", 5},      {"minigames", 5}, {"events", 5},
      {"tutorial", 5}, {"ui", 5},        {"content/screens", 5}, {"online/screens", 5}, {"autoplay", 6},
      {"", 7}};
  auto it = levels.find(unit);
  return it == levels.end() ? -1 : it->second;
}

// Whether `from` (a path below src/) may include `to` (an include path).
bool Allowed(const std::string& from, const std::string& to) {
  const std::string a = Unit(from), b = Unit(to);
  if (a == b) return true;
  const int la = Level(a), lb = Level(b);
  if (la < 0 || lb < 0) return false;
  if (lb < la) return true;
  if (lb > la) return false;
  return kSideways.count({a, b}) > 0 || (la == 5 && b == "ui");
}

TEST(LayerDirection, TheRulesThemselves) {
  struct Case {
    const char* from;
    const char* to;
    bool allowed;
  };
  for (const Case& c : {
           Case{"game/game_state.cpp", "app/shared/utility.h", true},
           Case{"game/game_state.cpp", "app/game_manager.h", false},
           Case{"game/player.h", "audio/audio_manager.h", false},
           Case{"app/shared/utility.h", "game/player.h", false},
           Case{"app/shared/content_database.h", "app/shared/content_row.h", true},
           Case{"engine/ui/node.h", "app/shared/singleton.h", false},
           Case{"audio/audio_sequence.cpp", "content/asset_bundle_manager.h", true},
           Case{"content/localized_text.cpp", "audio/audio_manager.h", false},
           Case{"online/account_calls.cpp", "app/game_manager.h", false},
           Case{"online/screens/login.cpp", "app/game_manager.h", true},
           Case{"online/screens/login.cpp", "ui/error_message.h", true},
           Case{"content/screens/download.cpp", "online/screens/login.h", false},
           Case{"online/user.cpp", "online/screens/login.h", false},
           Case{"online/user.cpp", "game/block_list_store.h", true},
           Case{"app/base_scene.cpp", "audio/audio_manager.h", true},
           Case{"minigames/quiz.cpp", "ui/answer_button.h", true},
           Case{"minigames/quiz.cpp", "flow/move.h", false},
           Case{"ui/dashboard.cpp", "tutorial/tutorial_scene.h", false},
           Case{"main.cpp", "app/base_scene.h", true},
           Case{"main.cpp", "autoplay/autoplay.h", true},
           Case{"autoplay/player_bot.cpp", "minigames/quiz.h", true},
           Case{"ui/dashboard.cpp", "autoplay/autoplay.h", false},
           Case{"app/game_manager.cpp", "autoplay/autoplay.h", false},
       })
    EXPECT_EQ(Allowed(c.from, c.to), c.allowed) << c.from << " -> " << c.to;
  for (const auto& [a, b] : kSideways) EXPECT_EQ(kSideways.count({b, a}), 0u) << a << " <-> " << b << " is a cycle";
}

TEST(LayerDirection, EveryIncludeOfSrcPointsDown) {
  const fs::path src = fs::path(SPL_SOURCE_DIR) / "src";
  ASSERT_TRUE(fs::is_directory(src / "engine")) << src;
  const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
  int files = 0;
  std::vector<std::string> wrong;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
    ++files;
    const std::string from = entry.path().lexically_relative(src).generic_string();
    std::ifstream in(entry.path());
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      std::smatch m;
      if (!std::regex_search(line, m, include)) continue;
      const std::string to = m[1].str();
      // A name without a folder is a neighbour in the same folder; other
      // quoted names outside src/ are libraries.
      if (to.find('/') == std::string::npos || !fs::exists(src / to)) continue;
      if (!Allowed(from, to))
        wrong.push_back("src/" + from + ":" + std::to_string(number) + ": " + Unit(from) + " includes " + to);
    }
  }
  EXPECT_GT(files, 100);
  std::string report;
  for (const auto& w : wrong) report += w + "\n";
  EXPECT_TRUE(wrong.empty()) << "includes against the direction of the layers:\n" << report;
}

}  // namespace
