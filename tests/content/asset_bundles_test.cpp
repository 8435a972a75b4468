// Seeding the cache at start-up, refreshing bundles from the content server,
// verification of downloads, and copying the databases out.
#include <algorithm>

#include "content/asset_bundle_bulk_loader.h"
#include "content/content_fixture.h"

using spl::AssetBundleBulkLoader;
using testing_support::ContentServer;
using testing_support::DatabaseLabel;
namespace fs = std::filesystem;

namespace {

class AssetBundlesTest : public testing_support::ContentFixture {
 protected:
  // The loading screen's protocol: measure, download, open, copy databases.
  bool LoadingScreen(AssetBundleBulkLoader& loader) {
    // The download step is skipped when measuring failed or found nothing to fetch, but the cached
    // bundles are opened in either case, so an unreachable server still leaves the old content
    // usable. True only means that the tasks ran to their end; whether the content is there is
    // answered by HasError.
    return Run(loader.Init()) && (loader.HasError() || loader.Size() == 0 || Run(loader.LoadRemoteAssetBundles())) &&
           Run(loader.LoadCachedAssetBundles());
  }
  // Tells a bundle that is not open from one without a readable marker. The fixture gives
  // "localization" no version.txt, so this is for the other bundles.
  std::string Label(const std::string& name) {
    auto& bundles = manager->AssetBundles();
    auto it = bundles.find(name);
    if (it == bundles.end()) return "(not open)";
    auto object = it->second->LoadObject("version.txt");
    return object ? object.Value().bytes : "(unreadable)";
  }
};

TEST_F(AssetBundlesTest, FirstStartSeedsEveryRequiredBundleThenRemembersTheVersion) {
  Start("2.0.0");
  std::vector<std::string> versionSeenWhileSeeding;
  // Replaces the fixture's listener, so it must go on filling trace, which Events reads. It also
  // notes the stored app version at the moment each bundle is seeded.
  engine::Trace::SetListener([&](const nlohmann::json& j) {
    trace.push_back(j);
    if (j.value("action", "") == "seed") versionSeenWhileSeeding.push_back(spl::CustomPlayerPrefs::AppVersion());
  });
  ASSERT_TRUE(Run(manager->Init()));

  const auto names = manager->RequiredAssetBundleNames();
  // Guards the begin() + 3 below and makes sure that at least one game bundle follows the three
  // fixed names.
  ASSERT_GE(names.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 3),
            (std::vector<std::string>{"localization", "startingplayer", "categories"}));
  for (const auto& name : names) EXPECT_EQ(Cached(name), std::vector{HashOf(shipped[name])}) << name;
  EXPECT_EQ(Events("seed").size(), names.size());
  // The version is still unset at each seeding and is written only after the last one. A start
  // that is cut off halfway therefore seeds again next time.
  EXPECT_EQ(versionSeenWhileSeeding, std::vector<std::string>(names.size(), ""));
  EXPECT_EQ(spl::CustomPlayerPrefs::AppVersion(), "2.0.0");
  EXPECT_EQ(manager->RemoteAssetBundleUrl(), server.BaseUrl() + "/Android");
  EXPECT_TRUE(manager->AssetBundles().empty());  // seeding opens nothing for use
}

// A second Start on the same cache folder and preferences acts as a restart of the app. The stored
// version decides: the same one leaves the cache alone, a different one seeds again.
TEST_F(AssetBundlesTest, ANewerDownloadSurvivesARestartButNotAnAppUpdate) {
  Start("2.0.0");
  ASSERT_TRUE(Run(manager->Init()));
  // Later a newer "knowit" came from the server.
  const std::string newer = MakeBundle("knowit", "downloaded");
  ASSERT_TRUE(engine::WriteFileAtomic(dir / "newer", newer));
  ASSERT_TRUE(cache->Import("knowit", dir / "newer"));

  Start("2.0.0");  // same version: nothing is copied
  // Drops the first start's seed events, which would otherwise be found below.
  trace.clear();
  ASSERT_TRUE(Run(manager->Init()));
  EXPECT_EQ(Cached("knowit"), std::vector{HashOf(newer)});
  EXPECT_TRUE(Events("seed").empty());

  Start("2.1.0");  // an app update: the shipped copies win
  ASSERT_TRUE(Run(manager->Init()));
  // One hash in the list means that the shipped copy has replaced the download and does not sit
  // beside it.
  EXPECT_EQ(Cached("knowit"), std::vector{HashOf(shipped["knowit"])});
  EXPECT_EQ(spl::CustomPlayerPrefs::AppVersion(), "2.1.0");
}

TEST_F(AssetBundlesTest, OpensTheCachedBundlesAndCopiesTheDatabasesButNotOfAnExpansionNeverDownloaded) {
  Publish(shipped);
  Start("2.0.0");
  ASSERT_TRUE(Run(manager->Init()));
  ASSERT_TRUE(Run(localization->Init()));
  EXPECT_EQ(localization->GetLocalizedString("Label"), "shipped");

  AssetBundleBulkLoader loader(manager->RequiredAssetBundleNames());
  ASSERT_TRUE(LoadingScreen(loader));
  EXPECT_FALSE(loader.HasError());
  EXPECT_EQ(loader.Size(), 0.0f);  // nothing newer on the server
  EXPECT_TRUE(manager->HasAssetBundles(manager->RequiredAssetBundleNames()));
  // Asking for no bundles counts as having them all.
  EXPECT_TRUE(manager->HasAssetBundles({}));

  const auto& catalog = spl::GameCatalog::Current();
  // Takes the first expansion that is not the base game, so the test does not depend on a
  // particular id.
  auto expansion = std::find_if(catalog.expansions.begin(), catalog.expansions.end(),
                                [&](const spl::Expansion& e) { return e.id != catalog.baseGame.id; });
  ASSERT_NE(expansion, catalog.expansions.end());
  EXPECT_FALSE(manager->HasAssetBundles(expansion->RequiredAssetBundleNames()));

  ASSERT_TRUE(Run(manager->LoadDatabases()));
  EXPECT_EQ(DatabaseLabel(dbDir / "StartingPlayer.db"), "startingplayer-shipped");
  EXPECT_EQ(DatabaseLabel(dbDir / "KnowIt.db"), "knowit-shipped");
  EXPECT_EQ(DatabaseLabel(dbDir / "ExtraQuestion.db"), "extraquestion-shipped");
  EXPECT_FALSE(fs::exists(dbDir / expansion->GetDatabase("KnowIt")));
  std::size_t copies = 0;
  for (const auto& j : trace) copies += j.value("ev", "") == "database" ? 1 : 0;
  // The 1 is the starting player's database; each base game bundle adds one. "localization" and
  // "categories" hold none.
  EXPECT_EQ(copies, 1 + catalog.baseGame.RequiredAssetBundleNames().size());
}

TEST_F(AssetBundlesTest, ANewerBundleIsMeasuredDownloadedWithGrowingCountsVerifiedAndRegistered) {
  auto remote = shipped;
  remote["localization"] = MakeBundle("localization", "fresh");
  // Large enough to arrive in several pieces: a stored (already compressed)
  // entry does not shrink.
  std::string noise(1'500'000, '\0');
  // The bytes depend only on the index, so the bundle is the same in each run.
  for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 2654435761u) >> 13);
  remote["knowit"] = engine::WriteBundle({{"version.txt", "fresh"},
                                          {"KnowIt.db", testing_support::MakeDatabase("knowit-fresh", dir.Path())},
                                          {"Assets/Data/Content/KnowIt/Tasks/1.mp3", noise}})
                         .Value();
  Publish(remote);
  Start("2.0.0");
  ASSERT_TRUE(Run(manager->Init()));
  ASSERT_TRUE(Run(localization->Init()));

  AssetBundleBulkLoader loader(manager->RequiredAssetBundleNames());
  ASSERT_TRUE(Run(loader.Init()));
  ASSERT_FALSE(loader.HasError());
  // Only the two changed bundles are pending, in the order of the required names, which puts the
  // texts first.
  ASSERT_EQ(loader.PendingDownloads().size(), 2u);
  EXPECT_EQ(loader.PendingDownloads()[0].first, "localization");
  EXPECT_EQ(loader.PendingDownloads()[1].first, "knowit");
  const double bytes = static_cast<double>(remote["localization"].size() + remote["knowit"].size());
  EXPECT_EQ(loader.SizeUnit(), "MB");
  EXPECT_FLOAT_EQ(loader.Size(), static_cast<float>(bytes / 1e6));
  ASSERT_EQ(Events("measure").size(), 2u);
  EXPECT_EQ(Events("measure")[1]["bytes"], remote["knowit"].size());
  EXPECT_EQ(server.Heads("knowit"), 1);

  // The new texts are in place before the next download has finished.
  std::string labelWhenKnowitArrived;
  // Reads a text at the moment the second download is reported. "fresh" proves that the
  // localization bundle was put to use straight after its own download and not at the end of the
  // batch.
  engine::Trace::SetListener([&](const nlohmann::json& j) {
    trace.push_back(j);
    if (j.value("action", "") == "download" && j.value("name", "") == "knowit")
      labelWhenKnowitArrived = localization->GetLocalizedString("Label");
  });
  // Slowed only after measuring, so that several frames pass while the pieces arrive and the count
  // can be sampled between them.
  server.SetMode(ContentServer::Mode::Slow);
  std::vector<float> progress;
  ASSERT_TRUE(Run(loader.LoadRemoteAssetBundles(), [&] { progress.push_back(loader.DownloadedSize()); }));
  EXPECT_EQ(labelWhenKnowitArrived, "fresh");
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  std::vector<float> distinct = progress;
  // unique removes only neighbouring repeats; as the samples are sorted, what remains are the
  // distinct values.
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  EXPECT_GE(distinct.size(), 4u) << "the count should grow while the transfer runs";
  EXPECT_FLOAT_EQ(loader.DownloadedSize(), loader.Size());

  ASSERT_TRUE(Run(loader.LoadCachedAssetBundles()));
  EXPECT_FALSE(loader.HasError());
  EXPECT_EQ(Label("knowit"), "fresh");
  EXPECT_EQ(Cached("knowit"), std::vector{HashOf(remote["knowit"])});
  EXPECT_EQ(Label("notit"), "shipped");
  ASSERT_TRUE(Run(manager->LoadDatabases()));
  EXPECT_EQ(DatabaseLabel(dbDir / "KnowIt.db"), "knowit-fresh");

  // A retry measures again from scratch: what came is cached now.
  ASSERT_TRUE(Run(loader.Init()));
  EXPECT_TRUE(loader.PendingDownloads().empty());
  EXPECT_EQ(loader.Size(), 0.0f);
}

// The unit changes at exactly one million bytes: 999999 is shown as 999.999 kB, 1000000 as 1 MB.
// Nothing is downloaded in the loop, so the bundle is still pending for each new loader.
TEST_F(AssetBundlesTest, SizesAreInDecimalUnitsAndProgressNeverPassesTheSize) {
  auto remote = shipped;
  remote["seeit"] = MakeBundle("seeit", "fresh");
  Publish(remote);
  Start("2.0.0");
  ASSERT_TRUE(Run(manager->Init()));
  ASSERT_TRUE(Run(localization->Init()));
  struct Case {
    std::size_t announced;
    const char* unit;
    float size;
  };
  for (const Case& c : {Case{999999, "kB", 999.999f}, Case{1000000, "MB", 1.0f}}) {
    server.SetHeadLength("seeit", c.announced);
    AssetBundleBulkLoader loader(manager->RequiredAssetBundleNames());
    ASSERT_TRUE(Run(loader.Init()));
    EXPECT_EQ(loader.SizeUnit(), c.unit);
    EXPECT_FLOAT_EQ(loader.Size(), c.size);
  }
  // A server that announces less than it sends.
  server.SetHeadLength("seeit", 10);
  AssetBundleBulkLoader loader(manager->RequiredAssetBundleNames());
  ASSERT_TRUE(Run(loader.Init()));
  // The 10 announced bytes are 0.01 kB. The real bundle is larger, so progress has to stop at the
  // announced size while the transfer goes on.
  ASSERT_FLOAT_EQ(loader.Size(), 0.01f);
  float highest = 0;
  ASSERT_TRUE(Run(loader.LoadRemoteAssetBundles(), [&] { highest = std::max(highest, loader.DownloadedSize()); }));
  EXPECT_LE(highest, loader.Size());
  EXPECT_FLOAT_EQ(loader.DownloadedSize(), loader.Size());
  // The whole bundle is accepted all the same: the announced length serves the display and does
  // not decide whether a download is valid.
  EXPECT_EQ(Cached("seeit"), std::vector{HashOf(remote["seeit"])});
}

TEST_F(AssetBundlesTest, ABadDownloadIsRejectedAndTheCachedVersionOpens) {
  const ContentServer::Mode modes[] = {ContentServer::Mode::Corrupt, ContentServer::Mode::CutShort};
  for (auto mode : modes) {
    SCOPED_TRACE(static_cast<int>(mode));
    auto remote = shipped;
    // The mode's number goes into the content, so the two rounds publish different hashes and the
    // second is a new download as well.
    remote["orderit"] = MakeBundle("orderit", "server" + std::to_string(static_cast<int>(mode)));
    Publish(remote);
    Start("2.0.0");
    ASSERT_TRUE(Run(manager->Init()));
    // Removes the first round's rejection, so that exactly one is expected in each round.
    trace.clear();
    server.SetMode(mode);
    AssetBundleBulkLoader loader(manager->RequiredAssetBundleNames());
    ASSERT_TRUE(LoadingScreen(loader));
    server.SetMode(ContentServer::Mode::Normal);
    // A rejected download is no error as long as an older cached version can be opened.
    EXPECT_FALSE(loader.HasError());
    ASSERT_EQ(Events("reject").size(), 1u);
    EXPECT_EQ(Events("reject")[0]["name"], "orderit");
    EXPECT_EQ(Cached("orderit"), std::vector{HashOf(shipped["orderit"])});
    EXPECT_EQ(Label("orderit"), "shipped");
  }
}

TEST_F(AssetBundlesTest, WithNoUsableVersionTheErrorIsReportedUntilARetrySucceeds) {
  Publish(shipped);
  Start("2.0.0");
  ASSERT_TRUE(Run(manager->Init()));
  ASSERT_TRUE(Run(localization->Init()));
  const auto& catalog = spl::GameCatalog::Current();
  auto expansion = std::find_if(catalog.expansions.begin(), catalog.expansions.end(),
                                [&](const spl::Expansion& e) { return e.id != catalog.baseGame.id; });
  ASSERT_NE(expansion, catalog.expansions.end());
  std::map<std::string, std::string> expansionBundles;
  for (const auto& name : expansion->RequiredAssetBundleNames()) expansionBundles[name] = MakeBundle(name, "exp");
  auto remote = shipped;
  remote.insert(expansionBundles.begin(), expansionBundles.end());
  Publish(remote);

  // The same loader serves both attempts, so its Init must clear the error and the sizes of the
  // failed one.
  AssetBundleBulkLoader loader(expansion->RequiredAssetBundleNames());
  server.SetMode(ContentServer::Mode::Unavailable);
  // Returns true although the content is missing: the steps finish normally and the failure shows
  // only in HasError.
  ASSERT_TRUE(LoadingScreen(loader));
  EXPECT_TRUE(loader.HasError());  // no manifest, and nothing cached to fall back on
  EXPECT_FALSE(manager->HasAssetBundles(expansion->RequiredAssetBundleNames()));

  server.SetMode(ContentServer::Mode::Normal);  // the player presses retry
  ASSERT_TRUE(LoadingScreen(loader));
  EXPECT_FALSE(loader.HasError());
  EXPECT_EQ(loader.SizeUnit(), "kB");
  EXPECT_TRUE(manager->HasAssetBundles(expansion->RequiredAssetBundleNames()));
  ASSERT_TRUE(Run(manager->LoadDatabases(*expansion)));
  // The label is bundle name, dash, version. The bundle name ends in the expansion's id, so a copy
  // of the base game's database would not match.
  EXPECT_EQ(DatabaseLabel(dbDir / expansion->GetDatabase("PinIt")), "pinit" + expansion->id + "-exp");
}

}  // namespace
