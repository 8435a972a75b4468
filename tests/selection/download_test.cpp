// The download of a box that is not on the device: every expansion against
// the reference server serving the built content, and against a content
// server that is slow or fails on purpose (cancel, error and retry, quick
// screen changes).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "content/asset_bundle_manager.h"
#include "content/content_server.h"
#include "content/localization_manager.h"
#include "engine/core/trace.h"
#include "content/screens/download.h"
#include "content/screens/selection_settings.h"
#include "engine/storage/file_io.h"
#include "engine/ui/text.h"
#include "game/game_catalog.h"
#include "server/server_fixture.h"
#include "support/screen_app.h"
#include "support/stub_screens.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ContentServer;
using testsupport::ScreenApp;

const char* kPlayExpansion = "GameSelection/Screen/Content/List/Box1/Texts/Buttons/Play";
const char* kCard = "Download/Screen/Card/Screens";

const spl::Expansion& Weltwissen() { return spl::GameCatalog::Current().expansions.at(1); }

std::string TextOf(ScreenApp& app, const std::string& path) {
  auto* t = dynamic_cast<engine::Text*>(app.Find(path));
  return t ? t->GetText() : "<missing " + path + ">";
}

std::string Localized(const std::string& key) {
  return spl::LocalizationManager::Instance()->GetLocalizedString(key);
}

// Temporary files of downloads in flight, anywhere in the bundle cache.
int PartFiles(const fs::path& cache) {
  int n = 0;
  std::error_code ec;
  for (const auto& e : fs::recursive_directory_iterator(cache, ec))
    if (e.path().filename().string().find(".part") != std::string::npos) ++n;
  return n;
}

// Every bundle the content build made for the server, served as it is.
void ServeBuiltContent(ContentServer& server) {
  for (const auto& e : fs::directory_iterator(fs::path(SPL_BUILD_DIR) / "content-server" / "Android"))
    server.Put(e.path().filename().string(), engine::ReadWholeFile(e.path()).Value());
}

// The app against a content server without a game server: start-up offers
// to go on offline, which keeps the content address.
std::unique_ptr<ScreenApp> OfflineAppWithContent(ContentServer& server) {
  const std::string base = server.BaseUrl().substr(0, server.BaseUrl().size() - std::string("/content").size());
  auto app = std::make_unique<ScreenApp>(ScreenApp::Options{.server = base, .firstScene = "GameSelection"});
  EXPECT_TRUE(app->Driver().RunUntil([&] { return app->Manager().IsConnectionErrorShown(); }, 60));
  app->Manager().OnOfflineClick();
  EXPECT_TRUE(app->WaitForScene("GameSelection"));
  return app;
}

class DownloadFromServer : public spl::server::testing::ServerTest {};

}  // namespace

TEST_F(DownloadFromServer, EveryExpansionThatIsNotShippedIsLoadedAndOpened) {
  ASSERT_EQ(Get("/api.json").status, 200);  // listening: a stop before that never returns
  Restart([](spl::server::ServerConfig& c) { c.contentDir = fs::path(SPL_BUILD_DIR) / "content-server"; });
  testsupport::RegisterStubScreen("PlayerSetup");
  struct Box {
    std::string id, name;
  };
  const Box boxes[] = {{"weltwissen", "Welt & Wissen"}, {"familienrunde", "Familienrunde"}, {"kenner", "Für Kenner"}};
  for (const Box& box : boxes) {
    SCOPED_TRACE(box.id);
    ScreenApp app({.server = "http://127.0.0.1:" + std::to_string(server_->Port()), .firstScene = "GameSelection"});
    ASSERT_TRUE(app.WaitForScene("GameSelection", 60));
    const auto& displays = spl::SelectionSettings::Current().gameDisplays;
    const auto display = std::find_if(displays.begin(), displays.end(), [&](const auto& d) { return d.expansion == box.id; });
    ASSERT_NE(display, displays.end()) << "the game selection has no box " << box.id;
    const std::string entry = "GameSelection/Screen/Content/List/Box" + std::to_string(display - displays.begin());
    const auto& expansions = spl::GameCatalog::Current().expansions;
    const auto expansion = std::find_if(expansions.begin(), expansions.end(), [&](const auto& e) { return e.id == box.id; });
    ASSERT_NE(expansion, expansions.end());
    ASSERT_TRUE(app.Tap(entry + "/Texts/Buttons/Play"));
    ASSERT_TRUE(app.WaitForScene("Download", 60));
    ASSERT_TRUE(app.Driver().RunUntil([&] { return app.IsShown(std::string(kCard) + "/Start"); }, 60));
    const std::string text = TextOf(app, std::string(kCard) + "/Start/Column/Text");
    EXPECT_NE(text.find("„" + box.name + "“"), std::string::npos) << text;
    // Some megabytes, in German numbers, the unit bound to its number.
    EXPECT_NE(text.find("\u00a0MB "), std::string::npos) << text;
    app.Screenshot("selection_download_start_" + box.id);

    ASSERT_TRUE(app.Tap(std::string(kCard) + "/Start/Column/Download"));
    ASSERT_TRUE(app.WaitForScene("GameSplash", 120));
    auto* bundles = spl::AssetBundleManager::Instance();
    EXPECT_TRUE(bundles->HasAssetBundles(expansion->RequiredAssetBundleNames()));
    // Every database of the box is on the device, the extra questions' too.
    for (const auto& kind : spl::GameCatalog::Current().Kinds())
      EXPECT_TRUE(fs::exists(engine::Folders::PersistentData() / expansion->GetDatabase(kind->databaseRoot)))
          << expansion->GetDatabase(kind->databaseRoot);
    EXPECT_TRUE(fs::exists(engine::Folders::PersistentData() / expansion->GetDatabase("ExtraQuestion")));
    EXPECT_EQ(TextOf(app, "GameSplash/Screen/Card/Column/Headline"), box.name);
    EXPECT_EQ(PartFiles(bundles->Cache().Folder()), 0);
  }
}

TEST(Download, CancelKeepsTheFinishedVersionsAndTheNextVisitMeasuresOnlyTheRest) {
  ContentServer server;
  ServeBuiltContent(server);
  auto app = OfflineAppWithContent(server);
  auto* bundles = spl::AssetBundleManager::Instance();
  const auto names = Weltwissen().RequiredAssetBundleNames();
  const std::string first = names.at(0);
  const auto registeredBefore = bundles->AssetBundles().size();

  server.SetMode(ContentServer::Mode::Slow);
  ASSERT_TRUE(app->Tap(kPlayExpansion));
  ASSERT_TRUE(app->WaitForScene("Download"));
  ASSERT_TRUE(app->Driver().RunUntil([&] { return app->IsShown(std::string(kCard) + "/Start"); }, 60));
  ASSERT_TRUE(app->Tap(std::string(kCard) + "/Start/Column/Download"));
  // The first bundle is in, the second one on its way.
  ASSERT_TRUE(app->Driver().RunUntil([&] {
    return !bundles->Cache().GetCachedVersions(first).empty() && PartFiles(bundles->Cache().Folder()) > 0;
  }, 120));
  app->Driver().RunFrames(2);
  EXPECT_TRUE(app->IsShown(std::string(kCard) + "/Progress"));
  app->Screenshot("selection_download_progress");

  ASSERT_TRUE(app->Tap("Download/Screen/Cancel"));
  ASSERT_TRUE(app->WaitForScene("GameSelection"));
  EXPECT_FALSE(app->Manager().IsForwardsSwitch());
  EXPECT_EQ(PartFiles(bundles->Cache().Folder()), 0);  // no half bundle left behind
  std::vector<std::string> cached, missing;
  for (const auto& name : names) (bundles->Cache().GetCachedVersions(name).empty() ? missing : cached).push_back(name);
  EXPECT_EQ(cached.front(), first);  // the finished one stays
  ASSERT_FALSE(missing.empty());     // the download was cut short
  EXPECT_GE(bundles->AssetBundles().size(), registeredBefore);  // what was open stays open
  EXPECT_TRUE(bundles->HasAssetBundles(bundles->RequiredAssetBundleNames()));

  // Back again: only what is still missing is measured.
  server.SetMode(ContentServer::Mode::Normal);
  std::map<std::string, int> heads;
  for (const auto& name : names) heads[name] = server.Heads(name);
  ASSERT_TRUE(app->Tap(kPlayExpansion));
  ASSERT_TRUE(app->WaitForScene("Download"));
  ASSERT_TRUE(app->Driver().RunUntil([&] { return app->IsShown(std::string(kCard) + "/Start"); }, 60));
  for (const auto& name : cached) EXPECT_EQ(server.Heads(name), heads[name]) << name;
  for (const auto& name : missing) EXPECT_EQ(server.Heads(name), heads[name] + 1) << name;
}

TEST(Download, AnErrorOffersARetryThatGoesStraightToTheDownload) {
  testsupport::RegisterStubScreen("PlayerSetup");
  ContentServer server;
  ServeBuiltContent(server);
  auto app = OfflineAppWithContent(server);
  std::vector<nlohmann::json> errors;
  engine::Trace::SetListener([&errors](const nlohmann::json& e) {
    if (e.value("ev", "") == "error") errors.push_back(e);
  });
  server.SetMode(ContentServer::Mode::Unavailable);
  ASSERT_TRUE(app->Tap(kPlayExpansion));
  ASSERT_TRUE(app->WaitForScene("Download"));
  ASSERT_TRUE(app->Driver().RunUntil([&] { return app->IsShown(std::string(kCard) + "/Error"); }, 60));
  EXPECT_FALSE(app->IsShown(std::string(kCard) + "/Start"));
  engine::Trace::SetListener(nullptr);
  ASSERT_FALSE(errors.empty());  // what the players saw is in the trace
  EXPECT_EQ(errors.back().value("where", ""), "Download");
  EXPECT_EQ(TextOf(*app, std::string(kCard) + "/Error/Column/Text"), Localized("Download.Error.Text"));
  app->Screenshot("selection_download_error");

  server.SetMode(ContentServer::Mode::Normal);
  bool startShown = false;
  ASSERT_TRUE(app->Tap(std::string(kCard) + "/Error/Column/Retry"));
  ASSERT_TRUE(app->Driver().RunUntil([&] {
    startShown = startShown || app->IsShown(std::string(kCard) + "/Start");
    return app->ActiveScene() == "GameSplash";
  }, 120));
  EXPECT_FALSE(startShown);  // the retry downloads at once
  EXPECT_TRUE(spl::AssetBundleManager::Instance()->HasAssetBundles(Weltwissen().RequiredAssetBundleNames()));
}

TEST(Download, ADownloadThatCannotBeStoredAsksForRoomNotForTheInternet) {
  testsupport::RegisterStubScreen("PlayerSetup");
  ContentServer server;
  ServeBuiltContent(server);
  auto app = OfflineAppWithContent(server);
  auto& cache = spl::AssetBundleManager::Instance()->Cache();
  // A file where the cache keeps a missing bundle's versions: its download
  // arrives but cannot be written, as on a full or read-only disk.
  std::string blocked;
  for (const auto& name : Weltwissen().RequiredAssetBundleNames())
    if (cache.GetCachedVersions(name).empty()) blocked = name;
  ASSERT_FALSE(blocked.empty());
  ASSERT_TRUE(engine::WriteFileAtomic(cache.Folder() / blocked, "in the way"));

  ASSERT_TRUE(app->Tap(kPlayExpansion));
  ASSERT_TRUE(app->WaitForScene("Download"));
  ASSERT_TRUE(app->Driver().RunUntil([&] { return app->IsShown(std::string(kCard) + "/Start"); }, 60));
  ASSERT_TRUE(app->Tap(std::string(kCard) + "/Start/Column/Download"));
  ASSERT_TRUE(app->Driver().RunUntil([&] { return app->IsShown(std::string(kCard) + "/Error"); }, 120));
  EXPECT_EQ(TextOf(*app, std::string(kCard) + "/Error/Column/Text"), Localized("Download.Error.Storage"));
  app->Driver().RunSeconds(0.5);  // the card's fade
  app->Screenshot("cleanup_download_storage_error");

  // Room again: the retry loads the box.
  fs::remove(cache.Folder() / blocked);
  ASSERT_TRUE(app->Tap(std::string(kCard) + "/Error/Column/Retry"));
  ASSERT_TRUE(app->WaitForScene("GameSplash", 120));
  EXPECT_TRUE(spl::AssetBundleManager::Instance()->HasAssetBundles(Weltwissen().RequiredAssetBundleNames()));
}

TEST(Download, WhileAStalledServerIsAskedTheCardOffersCancel) {
  ContentServer server;
  ServeBuiltContent(server);
  auto app = OfflineAppWithContent(server);
  server.SetMode(ContentServer::Mode::SlowManifest);  // minutes for the whole manifest
  ASSERT_TRUE(app->Tap(kPlayExpansion));
  ASSERT_TRUE(app->WaitForScene("Download"));
  ASSERT_TRUE(app->Driver().RunUntil([&] { return app->IsShown("Download/Screen/Cancel"); }, 5));
  // Still measuring: a word that it is, and the way back.
  EXPECT_TRUE(app->IsShown(std::string(kCard) + "/Measure"));
  EXPECT_FALSE(app->IsShown(std::string(kCard) + "/Start"));
  EXPECT_FALSE(app->IsShown(std::string(kCard) + "/Error"));
  EXPECT_TRUE(app->Find("Download/Screen/Cancel")->InteractableInHierarchy());
  app->Screenshot("selection_download_measuring");
  ASSERT_TRUE(app->Tap("Download/Screen/Cancel"));
  ASSERT_TRUE(app->WaitForScene("GameSelection"));
  server.SetMode(ContentServer::Mode::Normal);
}

TEST(Download, QuickScreenChangesWhileAFadeOutRunsShowOnlyTheLast) {
  spl::Download* screen = nullptr;
  engine::SceneManager::Register("DownloadProbe", [&screen](engine::Scene& scene) { screen = &scene.Make<spl::Download>(scene); });
  ContentServer server;
  ServeBuiltContent(server);
  auto app = OfflineAppWithContent(server);
  app->Manager().SelectedExpansion = Weltwissen();
  app->Manager().SwitchActiveScene("DownloadProbe", true);
  ASSERT_TRUE(app->Driver().RunUntil([&] { return screen && screen->currentScreen == &screen->start; }, 60));
  app->Driver().RunSeconds(0.5);

  screen->TransitionTo(&screen->error);     // the start screen fades out ...
  app->Driver().RunFrames(3);
  screen->TransitionTo(&screen->progress);  // ... and while it does, two more requests
  screen->TransitionTo(nullptr);
  screen->TransitionTo(&screen->error);
  app->Driver().RunSeconds(1.0);
  EXPECT_EQ(screen->currentScreen, &screen->error);
  EXPECT_TRUE(app->IsShown(std::string(kCard) + "/Error"));
  EXPECT_FALSE(app->IsShown(std::string(kCard) + "/Progress"));
  EXPECT_FALSE(app->IsShown(std::string(kCard) + "/Start"));

  // With no screen shown, a request fades its screen in at once.
  screen->TransitionTo(nullptr);
  app->Driver().RunSeconds(1.0);
  EXPECT_EQ(screen->currentScreen, nullptr);
  screen->TransitionTo(&screen->progress);
  app->Driver().RunSeconds(0.5);
  EXPECT_TRUE(app->IsShown(std::string(kCard) + "/Progress"));
}
