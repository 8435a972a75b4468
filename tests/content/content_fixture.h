// The set-up of the content tests: a shipped store in a packaged data folder,
// an empty cache, a preference store and a loopback content server, all in a
// fresh folder. Bundles are real zip files holding real SQLite databases.
#pragma once
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/shared/custom_player_prefs.h"
#include "content/asset_bundle_manager.h"
#include "content/content_server.h"
#include "content/frames.h"
#include "content/localization_manager.h"
#include "engine/bundle/scheme_fetcher.h"
#include "engine/bundle/bundle_writer.h"
#include "engine/bundle/hash128.h"
#include "engine/bundle/manifest.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/storage/file_io.h"
#include "engine/storage/folders.h"
#include "engine/storage/preferences.h"
#include "engine/storage/temp_dir.h"
#include "game/game_catalog.h"

namespace testing_support {

namespace fs = std::filesystem;

// A one-row SQLite database whose row says which version it is.
inline std::string MakeDatabase(const std::string& label, const fs::path& scratch) {
  const fs::path file = scratch / ("make-" + label + ".db");
  fs::remove(file);
  sqlite3* db = nullptr;
  sqlite3_open(file.string().c_str(), &db);
  sqlite3_exec(db, "CREATE TABLE content (id INTEGER PRIMARY KEY, task TEXT);", nullptr, nullptr, nullptr);
  const std::string insert = "INSERT INTO content VALUES (1, '" + label + "');";
  sqlite3_exec(db, insert.c_str(), nullptr, nullptr, nullptr);
  sqlite3_close(db);
  auto bytes = engine::ReadWholeFile(file);
  fs::remove(file);
  return bytes.Value();
}

// The task of row 1 of a database file, or "" when it cannot be read.
inline std::string DatabaseLabel(const fs::path& file) {
  sqlite3* db = nullptr;
  std::string label;
  if (sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT task FROM content WHERE id = 1;", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
      label = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return label;
}

class ContentFixture : public ::testing::Test {
 protected:
  TempDir dir;
  ContentServer server;
  fs::path packaged, shippedStore, cacheDir, dbDir;
  std::map<std::string, std::string> databaseOf;  // bundle name -> database file inside
  std::map<std::string, std::string> shipped;     // bundle name -> bytes
  std::shared_ptr<engine::BundleCache> cache;
  std::unique_ptr<spl::AssetBundleManager> manager;
  std::unique_ptr<spl::LocalizationManager> localization;
  std::vector<nlohmann::json> trace;

  void SetUp() override {
    packaged = dir / "data";
    shippedStore = packaged / "AssetBundles";
    cacheDir = dir / "cache";
    dbDir = dir / "databases";
    fs::create_directories(shippedStore);
    engine::Preferences::Close();
    engine::Folders::SetPersistentDataDir(dir / "persistent");
    engine::Log::SetQuiet(true);
    std::string error;
    auto catalog = spl::GameCatalog::LoadFile(std::string(SPL_SOURCE_DIR) + "/data/config/game.json", &error);
    ASSERT_TRUE(catalog) << error;
    spl::GameCatalog::Install(std::move(*catalog));
    const auto& c = spl::GameCatalog::Current();
    for (const auto& e : c.expansions) {
      databaseOf["extraquestion" + e.id] = "ExtraQuestion" + e.id + ".db";
      for (const auto* list : {&c.soloGames, &c.battleGames})
        for (const auto* k : *list) databaseOf[e.GetAssetBundleName(k->assetBundleNameRoot)] = e.GetDatabase(k->databaseRoot);
    }
    databaseOf["startingplayer"] = "StartingPlayer.db";
    engine::Trace::SetListener([this](const nlohmann::json& j) { trace.push_back(j); });

    // The shipped store: every required bundle, each marked "shipped".
    for (const std::string& name : RequiredNames()) shipped[name] = MakeBundle(name, "shipped");
    WriteStore(shippedStore, shipped);
  }

  void TearDown() override {
    // Closes the client's kept-alive connections, so the server can stop at once.
    engine::Http::Shutdown();
    engine::Trace::SetListener(nullptr);
    localization.reset();
    manager.reset();
    cache.reset();
    engine::Preferences::Close();
    engine::Folders::ResetOverrides();
    engine::Log::SetQuiet(false);
  }

  static std::vector<std::string> RequiredNames() {
    std::vector<std::string> names{"localization", "startingplayer", "categories"};
    for (auto& n : spl::GameCatalog::Current().baseGame.RequiredAssetBundleNames()) names.push_back(n);
    return names;
  }

  // A bundle for `name`, whose database (if the name has one) and marker
  // text carry `label`; "localization" holds a small table instead.
  std::string MakeBundle(const std::string& name, const std::string& label) {
    std::vector<engine::BundleEntry> entries;
    if (name == "localization") {
      entries.push_back({"countries.csv", "General.CountryDE;Deutschland\nGeneral.CountryAT;Österreich\n"});
      entries.push_back({"texts.csv", "Loading.Megabytes;MB\nLoading.Kilobytes;kB\nLabel;" + label + "\n"});
    } else {
      entries.push_back({"version.txt", label});
      if (auto it = databaseOf.find(name); it != databaseOf.end())
        entries.push_back({it->second, MakeDatabase(name + "-" + label, dir.Path())});
    }
    return engine::WriteBundle(entries).Value();
  }

  static engine::BundleManifest ManifestOf(const std::map<std::string, std::string>& bundles) {
    engine::BundleManifest m;
    for (const auto& [name, bytes] : bundles) m.SetAssetBundleHash(name, engine::ContentHash(bytes));
    return m;
  }

  static void WriteStore(const fs::path& folder, const std::map<std::string, std::string>& bundles) {
    for (const auto& [name, bytes] : bundles) ASSERT_TRUE(engine::WriteFileAtomic(folder / name, bytes));
    ASSERT_TRUE(engine::WriteFileAtomic(folder / "AssetBundles", ManifestOf(bundles).ToBundleBytes().Value()));
  }

  // Puts `bundles` on the server with a manifest listing exactly them.
  void Publish(const std::map<std::string, std::string>& bundles) {
    for (const auto& [name, bytes] : bundles) server.Put(name, bytes);
    server.Put("AssetBundles", ManifestOf(bundles).ToBundleBytes().Value());
  }

  // A fresh manager (and localization manager) as a start of the app builds them.
  void Start(const std::string& appVersion) {
    localization.reset();
    manager.reset();
    cache = std::make_shared<engine::BundleCache>(cacheDir, engine::SchemeBundleFetcher::MakeDefault());
    manager = std::make_unique<spl::AssetBundleManager>(
        spl::AssetBundleManager::Settings{server.BaseUrl(), packaged, dbDir, cache, appVersion});
    localization = std::make_unique<spl::LocalizationManager>("countries", std::vector<std::string>{"DE"});
  }

  bool Run(engine::Task<> task, const std::function<void()>& eachFrame = {}) {
    return RunFrames(std::move(task), eachFrame);
  }

  std::vector<engine::Hash128> Cached(const std::string& name) const { return cache->GetCachedVersions(name); }
  static engine::Hash128 HashOf(const std::string& bytes) { return engine::ContentHash(bytes); }

  std::vector<nlohmann::json> Events(const std::string& action) const {
    std::vector<nlohmann::json> out;
    for (const auto& j : trace)
      if (j.value("ev", "") == "bundle" && j.value("action", "") == action) out.push_back(j);
    return out;
  }
};

}  // namespace testing_support
