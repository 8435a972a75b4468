// Content delivery against a hostile or broken world: bundles without end,
// a manifest that trickles in, damaged cached files, and new versions whose
// hash matches but whose content is bad. The players always keep a working
// version, and nothing is asked of the server that it does not need.
#include <algorithm>

#include "content/asset_bundle_bulk_loader.h"
#include "content/content_fixture.h"
#include "engine/bundle/noise.h"
#include "engine/net/http.h"

using spl::AssetBundleBulkLoader;
using testing_support::ContentServer;
using testing_support::DatabaseLabel;
namespace fs = std::filesystem;

namespace {

class HostileContent : public testing_support::ContentFixture {
 protected:
  void TearDown() override {
    engine::Http::SetLowSpeedLimit(1024, 15);
    ContentFixture::TearDown();
  }

  bool LoadingScreen(AssetBundleBulkLoader& loader) {
    return Run(loader.Init()) && (loader.HasError() || loader.Size() == 0 || Run(loader.LoadRemoteAssetBundles())) &&
           Run(loader.LoadCachedAssetBundles());
  }
  std::string Label(const std::string& name) {
    auto& bundles = manager->AssetBundles();
    auto it = bundles.find(name);
    if (it == bundles.end()) return "(not open)";
    auto object = it->second->LoadObject("version.txt");
    return object ? object.Value().bytes : "(unreadable)";
  }
  int ServerGets() {
    int n = 0;
    for (const auto& name : RequiredNames()) n += server.Gets(name);
    return n + server.Gets("AssetBundles");
  }
  // A bundle of `name` with its database and `extra` objects beside it.
  std::string BundleWith(const std::string& name, std::vector<engine::BundleEntry> extra,
                         bool withDatabase = true) {
    std::vector<engine::BundleEntry> entries{{"version.txt", "server"}};
    if (withDatabase) entries.push_back({databaseOf.at(name), testing_support::MakeDatabase(name, dir.Path())});
    for (auto& e : extra) entries.push_back(std::move(e));
    return engine::WriteBundle(entries).Value();
  }
};

TEST_F(HostileContent, ABundleLongerThanItsMeasuredSizeIsCutOffAndTheCachedOneOpens) {
  // Noise cannot be compressed: the bundle stays about 300 KB.
  const std::string noise = testing_support::Noise(300 << 10, 7);
  const std::string big = BundleWith("orderit", {{"Assets/noise.mp3", noise}});
  struct Case {
    const char* what;
    ContentServer::Mode mode;
    std::size_t headLength;  // what the size query announces
  };
  const Case cases[] = {
      {"a body without end", ContentServer::Mode::Endless, big.size()},
      {"a length far over the measured size", ContentServer::Mode::Normal, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto remote = shipped;
    remote["orderit"] = big;
    Publish(remote);
    server.SetHeadLength("orderit", c.headLength);
    Start("2.0.0");
    ASSERT_TRUE(Run(manager->Init()));
    trace.clear();
    server.SetMode(c.mode);
    AssetBundleBulkLoader loader(manager->RequiredAssetBundleNames());
    ASSERT_TRUE(LoadingScreen(loader));
    server.SetMode(ContentServer::Mode::Normal);
    EXPECT_FALSE(loader.HasError());
    ASSERT_EQ(Events("reject").size(), 1u);
    EXPECT_EQ(Events("reject")[0]["name"], "orderit");
    EXPECT_LE(Events("reject")[0]["bytes"].get<std::uint64_t>(), c.headLength + c.headLength / 8 + (64 << 10));
    EXPECT_EQ(Cached("orderit"), std::vector{HashOf(shipped["orderit"])});
    EXPECT_EQ(Label("orderit"), "shipped");
  }
}

TEST_F(HostileContent, AManifestThatCannotBeHadInTimeFallsBackToTheCache) {
  engine::Http::SetLowSpeedLimit(0, 1);  // only the request's own time-out may end it
  auto remote = shipped;
  remote["orderit"] = MakeBundle("orderit", "server");
  Publish(remote);
  Start("2.0.0");
  ASSERT_TRUE(Run(manager->Init()));
  server.SetMode(ContentServer::Mode::SlowManifest);  // a KB at 10 bytes a second
  AssetBundleBulkLoader loader(manager->RequiredAssetBundleNames(), /*webRequestTimeout=*/1);
  ASSERT_TRUE(LoadingScreen(loader));
  EXPECT_FALSE(loader.HasError());
  EXPECT_TRUE(manager->HasAssetBundles(manager->RequiredAssetBundleNames()));
  EXPECT_EQ(Label("orderit"), "shipped");
  EXPECT_EQ(server.Gets("orderit"), 0);
}

TEST_F(HostileContent, ADamagedCachedBundleIsRestoredFromThePackageWithoutARequest) {
  Start("2.0.0");
  ASSERT_TRUE(Run(manager->Init()));
  // A newer "knowit" had been downloaded; the shipped "orderit" is in the cache.
  const std::string newer = MakeBundle("knowit", "downloaded");
  ASSERT_TRUE(engine::WriteFileAtomic(dir / "newer", newer));
  ASSERT_TRUE(cache->Import("knowit", dir / "newer"));
  for (const std::string name : {"knowit", "orderit"}) {
    const auto versions = Cached(name);
    ASSERT_EQ(versions.size(), 1u) << name;
    ASSERT_TRUE(engine::WriteFileAtomic(*cache->PathOf(name, versions[0]), "kaputt"));
  }
  Start("2.0.0");
  ASSERT_TRUE(Run(manager->Init()));
  AssetBundleBulkLoader loader(manager->RequiredAssetBundleNames());
  ASSERT_TRUE(Run(loader.LoadCachedAssetBundles()));  // as offline: no Init
  EXPECT_FALSE(loader.HasError());
  EXPECT_EQ(Label("orderit"), "shipped");
  EXPECT_EQ(Label("knowit"), "shipped");  // the package's version, as the download is gone
  EXPECT_EQ(Cached("orderit"), std::vector{HashOf(shipped["orderit"])});
  EXPECT_EQ(Cached("knowit"), std::vector{HashOf(shipped["knowit"])});
  EXPECT_EQ(ServerGets(), 0);
}

TEST_F(HostileContent, ANewVersionWhoseContentIsBadIsRejectedAndTheOldStays) {
  const fs::path scratch = dir / "scratch";
  fs::create_directories(scratch);
  sqlite3* db = nullptr;
  sqlite3_open((scratch / "other.db").string().c_str(), &db);
  sqlite3_exec(db, "CREATE TABLE other (id INTEGER);", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  const std::string otherTable = engine::ReadWholeFile(scratch / "other.db").Value();

  // A stored (not deflated) object whose bytes are damaged after the CRC was taken.
  const std::string clip = testing_support::Noise(8 << 10, 11);
  std::string badCrc = BundleWith("orderit", {{"Assets/clip.mp3", clip}});
  badCrc[badCrc.find(clip.substr(4000, 64)) + 10] ^= 0x40;
  // An object that claims 3 GB (its directory entry says so).
  std::string bomb = BundleWith("orderit", {{"Assets/bomb.txt", std::string(4096, 'a')}});
  {
    std::size_t at = bomb.find(std::string("PK\x01\x02", 4));
    while (at != std::string::npos) {  // the directory entry of the bomb: its uncompressed size
      const std::string name(bomb.data() + at + 46, static_cast<unsigned char>(bomb[at + 28]));
      if (name == "Assets/bomb.txt") {
        bomb[at + 24] = 0;
        bomb[at + 25] = 0;
        bomb[at + 26] = 0;
        bomb[at + 27] = static_cast<char>(0xC0);
        break;
      }
      at = bomb.find(std::string("PK\x01\x02", 4), at + 4);
    }
  }
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"a database that is not SQLite", BundleWith("orderit", {{databaseOf.at("orderit"), "kein SQLite"}}, false)},
      {"no database", BundleWith("orderit", {}, false)},
      {"a database without the content table", BundleWith("orderit", {{databaseOf.at("orderit"), otherTable}}, false)},
      {"an object with a bad checksum", badCrc},
      {"an object of 3 GB", bomb},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto remote = shipped;
    remote["orderit"] = c.bytes;
    Publish(remote);
    Start("2.0.0");
    ASSERT_TRUE(Run(manager->Init()));
    trace.clear();
    AssetBundleBulkLoader loader(manager->RequiredAssetBundleNames());
    ASSERT_TRUE(LoadingScreen(loader));
    EXPECT_FALSE(loader.HasError());
    ASSERT_EQ(Events("reject").size(), 1u);
    EXPECT_EQ(Events("reject")[0]["name"], "orderit");
    EXPECT_EQ(Cached("orderit"), std::vector{HashOf(shipped["orderit"])});
    EXPECT_EQ(Label("orderit"), "shipped");
    ASSERT_TRUE(Run(manager->LoadDatabases()));
    EXPECT_EQ(DatabaseLabel(dbDir / databaseOf.at("orderit")), "orderit-shipped");
  }
}

}  // namespace
