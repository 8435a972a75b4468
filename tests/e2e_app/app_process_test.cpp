// The app as a user starts it: the reference server with the built content
// folder, then `spielleiter` headless against it, read through its trace.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include <nlohmann/json.hpp>

#include "support/child_process.h"
#include "support/question_db.h"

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
