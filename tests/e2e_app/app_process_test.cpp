// The app as a user starts it: the reference server with the built content
// folder, then `spielleiter` headless against it, read through its trace.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include <nlohmann/json.hpp>

#include "game/game_catalog.h"
#include "support/child_process.h"
#include "support/question_db.h"
#include "support/trace_reader.h"

namespace {

const std::string kBuild = SPL_BUILD_DIR;

std::vector<nlohmann::json> ReadTrace(const std::string& path) {
  std::vector<nlohmann::json> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line, nullptr, false));
  return lines;
}

// Runs the app headless on the virtual clock for `seconds` and returns its trace.
std::vector<nlohmann::json> RunApp(const testsupport::TempDir& dir, std::vector<std::string> extra) {
  const std::string trace = dir.File("trace.jsonl");
  std::vector<std::string> args{"--headless", "--fast", "--seconds", "2", "--seed", "5", "--trace", trace,
                                "--data-dir", dir.File("data"), "--cache-dir", dir.File("cache")};
  args.insert(args.end(), extra.begin(), extra.end());
  testsupport::ChildProcess app(kBuild + "/spielleiter", args);
  EXPECT_EQ(app.Wait(0, 120), 0);  // a slow machine copies 54 MB of bundles on the first start
  return ReadTrace(trace);
}

std::map<std::string, int> Count(const std::vector<nlohmann::json>& trace, const std::string& field) {
  std::map<std::string, int> counts;
  for (const auto& l : trace) counts[l["ev"].get<std::string>() + (l.contains(field) ? ":" + l[field].get<std::string>() : "")]++;
  return counts;
}

}  // namespace

TEST(AppProcess, StartsAgainstTheReferenceServerWithTheShippedContent) {
  ASSERT_TRUE(std::filesystem::exists(kBuild + "/content-server/Android/AssetBundles"))
      << "the content build is missing: build the target `content`";
  testsupport::TempDir dir;
  testsupport::ChildProcess server(kBuild + "/spielleiter-server",
                                   {"--port", "0", "--data", dir.File("server"), "--content",
                                    kBuild + "/content-server", "--fast-hash", "--quiet"});
  const std::string line = server.ReadLine(10);
  const std::string prefix = "listening on ";
  ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
  const std::string base = line.substr(prefix.size());

  // First start: the shipped bundles seed the cache, the server is found,
  // the databases are copied out, and a first screen is chosen.
  auto trace = RunApp(dir, {"--server", base});
  auto counts = Count(trace, "action");
  EXPECT_EQ(counts["bundle:seed"], 10);
  EXPECT_EQ(counts["database"], 8);
  EXPECT_GE(counts["bundle:open"], 10);
  nlohmann::json startup;
  for (const auto& l : trace)
    if (l["ev"] == "startup") startup = l;
  ASSERT_TRUE(startup.is_object());
  EXPECT_EQ(startup["api"], "supported");
  EXPECT_EQ(startup["scene"], "Terms");
  EXPECT_TRUE(std::filesystem::exists(dir.File("data") + "/KnowIt.db"));

  // Second start, offline: nothing is seeded again and no request is sent.
  trace = RunApp(dir, {"--offline"});
  counts = Count(trace, "action");
  EXPECT_EQ(counts["bundle:seed"], 0);
  EXPECT_EQ(counts["http"], 0);
  EXPECT_EQ(counts["database"], 8);
  EXPECT_EQ(server.Wait(SIGTERM), 0);
}

TEST(AppProcess, AnUnknownSceneIsRefusedBeforeAnythingStarts) {
  testsupport::ChildProcess app(kBuild + "/spielleiter", {"--scene", "Nirgendwo", "--headless"});
  EXPECT_EQ(app.Wait(0, 30), 2);
}

// The bot from the command line: a line for the game, the summary, and the
// exit code that says whether the game went through (3 when it failed, with
// the screen and the trace line named). A failure points at a line the
// trace really has; a game that went through keeps the game's rules.
TEST(AppProcess, AutoplaySaysInItsOutputAndExitCodeHowTheGameWent) {
  testsupport::TempDir dir;
  const std::string trace = dir.File("trace.jsonl");
  testsupport::ChildProcess app(kBuild + "/spielleiter",
                                {"--headless", "--fast", "--offline", "--no-draw", "--autoplay", "--games", "1",
                                 "--players", "2", "--seed", "3", "--trace", trace, "--data-dir", dir.File("data"),
                                 "--cache-dir", dir.File("cache")});
  const std::string output = app.ReadAll(300);
  const int code = app.Wait(0, 30);
  const auto lines = testsupport::trace::ReadFile(trace);
  const auto verdicts = testsupport::trace::Of(lines, "autoplay");
  ASSERT_EQ(verdicts.size(), 1u) << output;
  const bool ok = verdicts[0].value("ok", false);
  EXPECT_EQ(code, ok ? 0 : 3) << output;
  EXPECT_EQ(output.rfind("game 1: " + std::string(ok ? "ok" : "FAILED: "), 0), 0u) << output;
  EXPECT_NE(output.find(ok ? "autoplay: 1 games, 1 ok, 0 failed" : "autoplay: 1 games, 0 ok, 1 failed"), std::string::npos)
      << output;
  if (!ok) {
    const std::string reason = verdicts[0].value("reason", "");
    const auto at = reason.find("trace line ");
    ASSERT_NE(at, std::string::npos) << reason;
    EXPECT_NE(reason.find("screen "), std::string::npos) << reason;
    EXPECT_LT(std::stoul(reason.substr(at + 11)), lines.size()) << reason;
    return;
  }
  std::string error;
  const auto catalog = spl::GameCatalog::LoadFile(kBuild + "/data/config/game.json", &error);
  ASSERT_TRUE(catalog) << error;
  const auto games = testsupport::trace::Games(lines);
  ASSERT_EQ(games.size(), 1u);
  const auto findings = testsupport::trace::CheckAll(games[0], testsupport::trace::Rules::FromCatalog(*catalog));
  EXPECT_TRUE(findings.empty()) << testsupport::trace::Join(findings);
}
