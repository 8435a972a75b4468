/*
 * Drives the bundle cache through fetching, checking, storing, replacing and cleaning up, with
 * bundles served from a local folder or a loopback HTTP server. A fetch with a hash is answered
 * from the cache folder if that version is stored; otherwise the bytes are transferred, checked
 * against the hash and kept in a file named after it. A fetch without a hash leaves nothing in the
 * cache. The fixture gives each test its own folders and cache and records the trace events, which
 * show the steps a fetch went through.
 */
#include "engine/bundle/bundle_cache.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/bundle/bundle_writer.h"
#include "engine/bundle/manifest.h"
#include "engine/bundle/file_fetcher.h"
#include "engine/bundle/scheme_fetcher.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/storage/file_io.h"
#include "engine/storage/temp_dir.h"
#include "loopback_server.h"
#include "noise.h"
#include "run_task.h"

using namespace engine;
using testing_support::LoopbackServer;
using testing_support::Noise;
using testing_support::RunTask;
namespace fs = std::filesystem;

namespace {

// Version `v` of the bundle "startingplayer".
std::string Version(int v) {
  // The content depends on v alone, because tests build the same version again and expect the same
  // hash. The 200000 bytes of noise give the slow transfers below a middle in which they can be
  // stopped.
  return WriteBundle({{"StartingPlayer.db", "questions, version " + std::to_string(v)},
                      {"Assets/Data/Content/StartingPlayer/Questions/1.mp3", Noise(200000, static_cast<unsigned>(v))}})
      .Value();
}

// Needs a result that holds a bundle, so check Ok() first. A failed load comes back as its error
// in parentheses, which makes the comparison fail with the reason in view.
std::string DbOf(const BundleFetchResult& r) {
  auto object = r.bundle->LoadObject("StartingPlayer.db");
  return object ? object.Value().bytes : "(" + object.Error() + ")";
}

struct BundleCacheTest : ::testing::Test {
  // Declared first because store and cacheDir are built from it and members are initialised in
  // declaration order. It is also destroyed after the cache that works inside it.
  testing_support::TempDir dir;
  fs::path store = dir / "store";
  fs::path cacheDir = dir / "cache";
  std::vector<nlohmann::json> events;
  std::unique_ptr<BundleCache> cache;

  void SetUp() override {
    fs::create_directories(store);
    // The listener captures this fixture, so TearDown has to remove it before the fixture goes
    // away. Only bundle events are kept, which lets tests compare whole action lists.
    Trace::SetListener([this](const nlohmann::json& line) {
      if (line["ev"] == "bundle") events.push_back(line);
    });
    Log::SetQuiet(true);
    cache = std::make_unique<BundleCache>(cacheDir, SchemeBundleFetcher::MakeDefault());
  }
  void TearDown() override {
    Trace::SetListener(nullptr);
    Log::SetQuiet(false);
  }

  // Puts version v into the store folder, replacing what was there, and returns its bytes so that
  // the test can compute the hash to ask for.
  std::string Shipped(int v) {
    const std::string bytes = Version(v);
    EXPECT_TRUE(WriteFileAtomic(store / "startingplayer", bytes));
    return bytes;
  }
  // Runs the fetch to its end on the calling thread. A task that does not finish is recorded as a
  // failure and yields an empty result, so the caller still has something to check.
  BundleFetchResult Fetch(const std::string& url, std::optional<Hash128> hash,
                          std::shared_ptr<FetchProgress> progress = nullptr) {
    auto r = RunTask(cache->FetchBundle(url, hash, std::move(progress)));
    EXPECT_TRUE(r.has_value()) << "fetch did not end: " << url;
    return r ? std::move(*r) : BundleFetchResult{};
  }
  std::vector<std::string> Actions() const {
    std::vector<std::string> a;
    for (const auto& e : events) a.push_back(e["action"]);
    return a;
  }
  // Every file in the name's cache folder (versions and anything else).
  std::vector<std::string> FilesOf(const std::string& name) const {
    std::vector<std::string> names;
    // With an error code, a missing folder gives an empty range instead of an exception, so a name
    // that was never cached simply has no files.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(cacheDir / name, ec)) names.push_back(e.path().filename().string());
    // Directory iteration has no defined order, and the tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
  }
};

}  // namespace

TEST_F(BundleCacheTest, LocalFilesAreStoredUnderTheirHashAndThenServedFromTheCache) {
  const std::string v1 = Shipped(1);
  const Hash128 h1 = ContentHash(v1);
  EXPECT_TRUE(cache->GetCachedVersions("startingplayer").empty());

  auto progress = std::make_shared<FetchProgress>();
  auto first = Fetch("file://" + (store / "startingplayer").string(), h1, progress);
  ASSERT_TRUE(first.Ok()) << first.error;
  EXPECT_FALSE(first.fromCache);
  EXPECT_EQ(first.downloadedBytes, v1.size());
  EXPECT_EQ(progress->bytes, v1.size());
  EXPECT_EQ(first.hash, h1);
  EXPECT_EQ(first.bundle->Name(), "startingplayer");
  EXPECT_EQ(DbOf(first), "questions, version 1");
  EXPECT_EQ(cache->GetCachedVersions("startingplayer"), std::vector<Hash128>{h1});
  EXPECT_TRUE(cache->IsVersionCached("startingplayer", h1));
  EXPECT_FALSE(cache->IsVersionCached("startingplayer", ContentHash("other")));
  EXPECT_EQ(FilesOf("startingplayer"), std::vector<std::string>{h1.ToString()});
  EXPECT_TRUE(ReadWholeFile(*cache->PathOf("startingplayer", h1)).Value() == v1);

  // The same version again, by plain path and by file://localhost: no copy.
  fs::remove(store / "startingplayer");
  // The source file is gone, so success can only come from the cache. Both spellings must lead to
  // the same cached version.
  for (const std::string& url : {(store / "startingplayer").string(), "file://localhost" + (store / "startingplayer").string()}) {
    auto again = Fetch(url, h1);
    ASSERT_TRUE(again.Ok()) << again.error;
    EXPECT_TRUE(again.fromCache);
    EXPECT_EQ(again.downloadedBytes, 0u);
    EXPECT_EQ(DbOf(again), "questions, version 1");
  }
  // The first fetch downloads and then opens the stored file; the two repeats only open it. That
  // makes one download and three opens.
  EXPECT_EQ(Actions(), (std::vector<std::string>{"download", "open", "open", "open"}));
  EXPECT_EQ(events[0]["name"], "startingplayer");
  EXPECT_EQ(events[0]["hash"], h1.ToString());
  EXPECT_EQ(events[0]["bytes"], v1.size());
}

TEST_F(BundleCacheTest, HttpDownloadsAreVerifiedCachedAndReportProgress) {
  LoopbackServer server;
  const std::string v1 = Version(1);
  server.Put("startingplayer", v1);
  auto progress = std::make_shared<FetchProgress>();
  auto r = Fetch(server.Url("startingplayer"), ContentHash(v1), progress);
  ASSERT_TRUE(r.Ok()) << r.error;
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.downloadedBytes, v1.size());
  EXPECT_EQ(progress->bytes, v1.size());
  EXPECT_EQ(progress->total, v1.size());
  EXPECT_EQ(DbOf(r), "questions, version 1");
  EXPECT_TRUE(cache->IsVersionCached("startingplayer", ContentHash(v1)));

  auto again = Fetch(server.Url("startingplayer"), ContentHash(v1));
  ASSERT_TRUE(again.Ok());
  EXPECT_TRUE(again.fromCache);
  // The count still stands at the first transfer, so the second fetch did not even ask the server.
  EXPECT_EQ(server.Requests(), 1);
}

TEST_F(BundleCacheTest, BadDownloadsStoreNothingAndKeepTheCachedVersion) {
  LoopbackServer server;
  const std::string v1 = Version(1), v2 = Version(2);
  server.Put("startingplayer", v1);
  // Stores version 1 first, so that every failing fetch below has a good version it could wrongly
  // remove.
  ASSERT_TRUE(Fetch(server.Url("startingplayer"), ContentHash(v1)).Ok());

  std::string flipped = v2;
  // Flipping the lowest bit of the middle byte leaves the length unchanged, so comparing sizes
  // could not detect it.
  flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 1);
  // httpError tells which of the two failure flags must be set, and reason is a piece of text the
  // message must contain. Without a hash there is nothing to compare the content with, so "just
  // text" has to fail when it is opened as a bundle.
  struct Case {
    const char* what;
    std::string served;
    LoopbackServer::Mode mode;
    std::string url;
    bool withHash;
    bool httpError;
    const char* reason;
  } cases[] = {
      {"one byte changed", flipped, LoopbackServer::Mode::Normal, server.Url("startingplayer"), true, false, "wrong content"},
      {"cut short", v2, LoopbackServer::Mode::CutShort, server.Url("startingplayer"), true, false, "cut short"},
      {"not found", v2, LoopbackServer::Mode::Normal, server.Url("nothing-here"), true, true, "HTTP 404"},
      {"not a bundle", "just text", LoopbackServer::Mode::Normal, server.Url("startingplayer"), false, false, "startingplayer"},
      {"cut short, no hash", v2, LoopbackServer::Mode::CutShort, server.Url("startingplayer"), false, false, "cut short"},
      {"bad name in URL", v2, LoopbackServer::Mode::Normal, server.Url(".."), true, false, "not a bundle URL"},
      {"closed port", v2, LoopbackServer::Mode::Normal, "http://127.0.0.1:1/Android/startingplayer", true, false, ""},
  };
  for (const auto& c : cases) {
    // Drops the events of the round before, and in the first round those of the seeding fetch, so
    // that Actions() below shows this case alone.
    events.clear();
    server.Put("startingplayer", c.served);
    server.SetMode(c.mode);
    // The hash asked for is that of version 2, not of the bytes served, which is why the flipped
    // copy counts as wrong content.
    auto r = Fetch(c.url, c.withHash ? std::optional<Hash128>(ContentHash(v2)) : std::nullopt);
    EXPECT_FALSE(r.Ok()) << c.what;
    EXPECT_EQ(r.bundle, nullptr) << c.what;
    EXPECT_EQ(r.httpError, c.httpError) << c.what;
    // Every failure without an HTTP error status is flagged as a network error, even a wrong hash
    // or a URL that is refused.
    EXPECT_EQ(r.networkError, !c.httpError) << c.what;
    EXPECT_NE(r.error.find(c.reason), std::string::npos) << c.what << ": " << r.error;
    EXPECT_EQ(cache->GetCachedVersions("startingplayer"), std::vector<Hash128>{ContentHash(v1)}) << c.what;
    // The version list shows only files named by a hash. Looking at the folder itself also catches
    // a partial download left behind.
    EXPECT_EQ(FilesOf("startingplayer"), std::vector<std::string>{ContentHash(v1).ToString()}) << c.what;
    EXPECT_EQ(Actions(), std::vector<std::string>{"reject"}) << c.what;
  }
  // FilesOf gives the same answer for a missing and for an empty folder, so the failed fetch may
  // have created the folder but left no file in it.
  EXPECT_EQ(FilesOf("nothing-here"), std::vector<std::string>{});

  // The kept version still opens.
  server.SetMode(LoopbackServer::Mode::Normal);
  // The server holds version 2 by now, so a transfer would be rejected as wrong content. Success
  // means that the cached version 1 was used.
  auto kept = Fetch(server.Url("startingplayer"), ContentHash(v1));
  ASSERT_TRUE(kept.Ok());
  EXPECT_TRUE(kept.fromCache);
}

TEST_F(BundleCacheTest, ANewVersionReplacesTheOldOneWhichStaysReadableWhileOpen) {
  LoopbackServer server;
  const std::string v1 = Version(1), v2 = Version(2);
  server.Put("startingplayer", v1);
  // This result keeps version 1 open while its file is replaced below.
  auto old = Fetch(server.Url("startingplayer"), ContentHash(v1));
  ASSERT_TRUE(old.Ok());
  server.Put("startingplayer", v2);
  events.clear();
  auto fresh = Fetch(server.Url("startingplayer"), ContentHash(v2));
  ASSERT_TRUE(fresh.Ok()) << fresh.error;
  EXPECT_EQ(DbOf(fresh), "questions, version 2");
  EXPECT_EQ(cache->GetCachedVersions("startingplayer"), std::vector<Hash128>{ContentHash(v2)});
  // The replace event comes after the download and before the open, so it is events[1] in the
  // checks that follow.
  EXPECT_EQ(Actions(), (std::vector<std::string>{"download", "replace", "open"}));
  EXPECT_EQ(events[1]["old"], nlohmann::json::array({ContentHash(v1).ToString()}));
  EXPECT_EQ(events[1]["hash"], ContentHash(v2).ToString());
  EXPECT_EQ(DbOf(old), "questions, version 1");  // its file is gone, the open bundle is not

  // Going back to version 1 works the same way.
  server.Put("startingplayer", v1);
  // Version 1 was removed from the cache when version 2 came in, so it has to be transferred
  // again, although the old bundle object is still open.
  ASSERT_TRUE(Fetch(server.Url("startingplayer"), ContentHash(v1)).Ok());
  EXPECT_EQ(cache->GetCachedVersions("startingplayer"), std::vector<Hash128>{ContentHash(v1)});
}

TEST_F(BundleCacheTest, AFetchWithoutHashAlwaysTransfersAndCachesNothing) {
  LoopbackServer server;
  BundleManifest manifest;
  manifest.SetAssetBundleHash("startingplayer", ContentHash("x"));
  const std::string bytes = manifest.ToBundleBytes().Value();
  server.Put("AssetBundles", bytes);
  // The second round shows that the first left nothing to reuse: the request count must equal the
  // round number.
  for (int i = 1; i <= 2; ++i) {
    auto r = Fetch(server.Url("AssetBundles"), std::nullopt);
    ASSERT_TRUE(r.Ok()) << r.error;
    EXPECT_FALSE(r.fromCache);
    // No hash was given, so the result carries the one computed from the received bytes.
    EXPECT_EQ(r.hash, ContentHash(bytes));
    EXPECT_EQ(r.downloadedBytes, bytes.size());
    auto read = BundleManifest::FromBundle(*r.bundle);
    ASSERT_TRUE(read) << read.Error();
    EXPECT_EQ(read.Value(), manifest);
    EXPECT_EQ(server.Requests(), i);
    EXPECT_TRUE(cache->GetCachedVersions("AssetBundles").empty());
    EXPECT_TRUE(FilesOf("AssetBundles").empty());
  }
}

TEST_F(BundleCacheTest, ACancelledDownloadLeavesNoTrace) {
  LoopbackServer server;
  server.Put("startingplayer", Version(1));
  server.SetMode(LoopbackServer::Mode::Slow);
  auto progress = std::make_shared<FetchProgress>();
  // The task is driven by hand here instead of through RunTask, because it has to be stopped
  // before it ends.
  TaskRunner runner;
  runner.Start(cache->FetchBundle(server.Url("startingplayer"), ContentHash(Version(1)), progress));
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The deadline uses the real clock, since engine time is moved forward by the loop itself. Each
  // turn advances that time by a millisecond, lets HTTP make progress and then resumes waiting
  // tasks.
  while (progress->bytes == 0 && std::chrono::steady_clock::now() < end) {
    Time::Advance(0.001);
    Http::Update();
    TaskScheduler::Tick();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Fails if the deadline passed before any byte arrived, in which case there would be no partial
  // file to clean up.
  ASSERT_GT(progress->bytes, 0u);
  ASSERT_FALSE(FilesOf("startingplayer").empty());  // the partial download
  // The folder is checked right after this call with no further tick, so the partial file must be
  // removed as part of stopping the task.
  runner.StopAll();
  EXPECT_TRUE(FilesOf("startingplayer").empty());
  EXPECT_TRUE(cache->GetCachedVersions("startingplayer").empty());
}

TEST_F(BundleCacheTest, ADownloadKilledMidwayIsNeverReportedAsCached) {
  LoopbackServer server;
  const std::string v1 = Version(1);
  server.Put("startingplayer", v1);
  server.SetMode(LoopbackServer::Mode::Slow);
  // The download runs in a child process because SIGKILL gives it no chance to clean up, unlike
  // the cancelled task in the test before.
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // This cache works on the same folder as the parent's, which is how the parent can watch for
    // the part file.
    BundleCache own(cacheDir, SchemeBundleFetcher::MakeDefault());
    auto r = RunTask(own.FetchBundle(server.Url("startingplayer"), ContentHash(v1)));
    // _exit ends the child here without running exit handlers or returning into gtest, which would
    // otherwise carry on with the tests in both processes.
    _exit(r && r->Ok() ? 0 : 1);
  }
  // Kill the writer once its download is under way (the part file exists;
  // its bytes may still sit in the writer's buffer).
  bool partial = false;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!partial && std::chrono::steady_clock::now() < end) {
    std::error_code ec;
    // The child may not have created the folder yet; with the error code the range is then empty
    // and the loop tries again. Searching from position 0 accepts the prefix only at the start of
    // a name.
    for (const auto& e : fs::directory_iterator(cacheDir / "startingplayer", ec))
      if (e.path().filename().string().rfind(".part-", 0) == 0) partial = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // Checked only after kill and waitpid, so a failure here leaves no child process behind.
  ASSERT_TRUE(partial);
  // Proves that the signal ended the child, and not a download that finished and exited in time.
  ASSERT_TRUE(WIFSIGNALED(status));

  // The part file is not named by a hash, so neither query takes it for a version.
  EXPECT_TRUE(cache->GetCachedVersions("startingplayer").empty());
  EXPECT_FALSE(cache->IsVersionCached("startingplayer", ContentHash(v1)));
  EXPECT_FALSE(FilesOf("startingplayer").empty());  // leftovers, ignored
  BundleCache next(cacheDir, SchemeBundleFetcher::MakeDefault());  // the next start cleans up
  EXPECT_TRUE(FilesOf("startingplayer").empty());
}

TEST_F(BundleCacheTest, ADamagedCachedFileIsDroppedAndFetchedAgain) {
  const std::string v1 = Shipped(1);
  const Hash128 h1 = ContentHash(v1);
  ASSERT_TRUE(Fetch((store / "startingplayer").string(), h1).Ok());
  ASSERT_TRUE(WriteFileAtomic(*cache->PathOf("startingplayer", h1), "garbage"));
  // OpenCached finds that the file is not a bundle and removes it, which is why the version no
  // longer counts as cached on the next line.
  EXPECT_FALSE(cache->OpenCached("startingplayer", h1));
  EXPECT_FALSE(cache->IsVersionCached("startingplayer", h1));

  // Damaged again: a fetch of that version finds it unusable and copies it anew.
  ASSERT_TRUE(WriteFileAtomic(cacheDir / "startingplayer" / h1.ToString(), "garbage"));
  // Being cached means only that the file is there under its hash. The garbage still counts, and
  // the damage shows when the file is opened.
  ASSERT_TRUE(cache->IsVersionCached("startingplayer", h1));
  auto r = Fetch((store / "startingplayer").string(), h1);
  ASSERT_TRUE(r.Ok()) << r.error;
  EXPECT_FALSE(r.fromCache);
  EXPECT_EQ(DbOf(r), "questions, version 1");
}

TEST_F(BundleCacheTest, ImportSeedsAVersionAndVersionsListOldestFirst) {
  const std::string v1 = Shipped(1);
  auto imported = cache->Import("startingplayer", store / "startingplayer", ContentHash(v1));
  ASSERT_TRUE(imported) << imported.Error();
  EXPECT_EQ(imported.Value(), ContentHash(v1));
  // Refused because the content does not match the given hash, even though the same file was
  // imported just before.
  EXPECT_FALSE(cache->Import("startingplayer", store / "startingplayer", ContentHash("other")));
  // No hash is given here, so the name is the only thing wrong: it would lead out of the cache
  // folder.
  EXPECT_FALSE(cache->Import("../up", store / "startingplayer"));
  EXPECT_FALSE(cache->Import("startingplayer", store / "missing"));
  // None of the three refused imports added or removed a version.
  EXPECT_EQ(cache->GetCachedVersions("startingplayer"), std::vector<Hash128>{ContentHash(v1)});

  // Two versions side by side (as a cache written by hand could have):
  // listed by the time they were stored.
  const std::string v2 = Version(2);
  const fs::path older = cacheDir / "startingplayer" / ContentHash(v2).ToString();
  ASSERT_TRUE(WriteFileAtomic(older, v2));
  // Version 2 was written last, but its time is set an hour before that of version 1. The expected
  // order is therefore the reverse of the order of writing.
  fs::last_write_time(older, fs::last_write_time(*cache->PathOf("startingplayer", ContentHash(v1))) - std::chrono::hours(1));
  ASSERT_TRUE(WriteFileAtomic(cacheDir / "startingplayer" / "not-a-hash", "x"));
  // The file called not-a-hash is skipped, so only the two versions are listed.
  EXPECT_EQ(cache->GetCachedVersions("startingplayer"), (std::vector<Hash128>{ContentHash(v2), ContentHash(v1)}));

  EXPECT_TRUE(cache->ClearOtherCachedVersions("startingplayer", ContentHash(v1)));
  EXPECT_EQ(cache->GetCachedVersions("startingplayer"), std::vector<Hash128>{ContentHash(v1)});
  EXPECT_TRUE(cache->ClearAllCachedVersions("startingplayer"));
  EXPECT_TRUE(cache->GetCachedVersions("startingplayer").empty());
  // A name that would lead out of the cache folder gives an empty list.
  EXPECT_TRUE(cache->GetCachedVersions("../etc").empty());
}

TEST(FileBundleFetcher, ReadsFileUrlsAndPlainPathsOnly) {
  // Three slashes mean a URL without a host, and %20 is decoded to a space.
  EXPECT_EQ(FileBundleFetcher::PathOfUrl("file:///data/Asset%20Bundles/quiz1"), fs::path("/data/Asset Bundles/quiz1"));
  EXPECT_EQ(FileBundleFetcher::PathOfUrl("file://localhost/x"), fs::path("/x"));
  EXPECT_EQ(FileBundleFetcher::PathOfUrl("/plain/path"), fs::path("/plain/path"));
  // Only localhost is accepted as a host, since the path of another machine cannot be read as a
  // local file.
  EXPECT_FALSE(FileBundleFetcher::PathOfUrl("file://otherhost/x"));
  EXPECT_FALSE(FileBundleFetcher::PathOfUrl("file:relative"));
  // The escape lacks its second digit, so it cannot be decoded. In the next case the decoded zero
  // byte would end the path early in system calls.
  EXPECT_FALSE(FileBundleFetcher::PathOfUrl("file:///bad%2"));
  EXPECT_FALSE(FileBundleFetcher::PathOfUrl("file:///nul%00"));
  EXPECT_FALSE(FileBundleFetcher::PathOfUrl("https://host/x"));
  EXPECT_EQ(UrlScheme("HTTPS://x"), "https");
  // A colon after a slash belongs to the path, so a plain path containing one is not mistaken for
  // a URL.
  EXPECT_EQ(UrlScheme("/a:b"), "");
}
