/*
 * Seeds the bundle cache from the package, holds the map of open bundles and copies databases out
 * of them into files. Init passes the required names to InitCache, which unloads each bundle again
 * after seeding it, so nothing is registered on that path; the map is filled from outside through
 * AssetBundles(). LoadDatabases reads that map, so bundles have to be registered before it runs.
 * Storage failures go through NoteStorageProblem, which keeps the folder of the latest one.
 */
#include "content/asset_bundle_manager.h"

#include <algorithm>

#include "app/shared/content_database.h"
#include "app/shared/custom_player_prefs.h"
#include "content/content_bundle_check.h"
#include "engine/bundle/bundle_trace.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/storage/file_io.h"
#include "engine/storage/folders.h"
#include "game/game_catalog.h"

namespace spl {

// The class declares url before settings_, so url is copied out of the parameter before the move
// empties it. Swapping the two declarations would break that.
AssetBundleManager::AssetBundleManager(Settings settings) : url(settings.url), settings_(std::move(settings)) {
  if (settings_.cache)
    settings_.cache->SetVerifier([this](const std::string& name, const engine::Bundle& bundle) {
      // The callback captures this while the cache is shared and may live longer, which is why the
      // destructor takes the verifier off again. When DatabaseOf gives nullopt, no particular
      // database is demanded.
      return CheckContentBundle(bundle, DatabaseOf(name));
    });
}

AssetBundleManager::~AssetBundleManager() {
  if (settings_.cache) settings_.cache->SetVerifier(nullptr);
  for (auto& [name, bundle] : assetBundles_)
    if (bundle) bundle->Unload();
}

std::vector<std::string> AssetBundleManager::RequiredAssetBundleNames() const {
  std::vector<std::string> names{"localization", "startingplayer", CATEGORIES_ASSET_BUNDLE_NAME};
  for (auto& n : GameCatalog::Current().baseGame.RequiredAssetBundleNames()) names.push_back(std::move(n));
  return names;
}

// Looks at the keys only, so an entry holding a null bundle counts as present. An empty list gives
// true.
bool AssetBundleManager::HasAssetBundles(const std::vector<std::string>& names) const {
  return std::all_of(names.begin(), names.end(), [&](const std::string& n) { return assetBundles_.count(n) != 0; });
}

// Builds the possible names from the catalogue and compares, rather than parsing the name. With an
// expansion id of 7, "extraquestion7" gives "ExtraQuestion7.db". LoadDatabases forms its pairs by
// the same rules, so a change to the naming has to be made in both.
std::optional<std::string> AssetBundleManager::DatabaseOf(const std::string& name) const {
  if (name == "startingplayer") return std::string("StartingPlayer.db");
  const GameCatalog& catalog = GameCatalog::Current();
  for (const Expansion& e : catalog.expansions) {
    if (name == "extraquestion" + e.id) return "ExtraQuestion" + e.id + ".db";
    for (const auto* list : {&catalog.soloGames, &catalog.battleGames})
      for (const MiniGameInfo* kind : *list)
        if (name == e.GetAssetBundleName(kind->assetBundleNameRoot)) return e.GetDatabase(kind->databaseRoot);
  }
  return std::nullopt;
}

void AssetBundleManager::NoteStorageProblem(const std::filesystem::path& folder, const std::string& error) {
  engine::Log::Warning("Storage: " + error);
  engine::Trace::Emit("error", {{"where", "storage"}, {"folder", folder.string()}, {"message", error}});
  storageProblem_ = folder;
}

engine::IoResult<engine::BundleManifest> AssetBundleManager::ReadShippedManifest() const {
  // Read in place: the package is local, and the cache folder may be the
  // very thing that cannot be written.
  auto manifestBundle = engine::Bundle::OpenFile(ShippedStore() / engine::BundleManifest::BUNDLE_NAME);
  if (!manifestBundle) return engine::IoError{manifestBundle.Error()};
  auto manifest = engine::BundleManifest::FromBundle(*manifestBundle.Value());
  // Unloaded on both outcomes, whether or not a manifest could be read from it.
  manifestBundle.Value()->Unload();
  return manifest;
}

// Takes the wanted hash from the shipped manifest and imports the packaged file under it. The hash
// returned is the one Import reports, and OpenCachedBundle uses it to open the copy.
engine::IoResult<engine::Hash128> AssetBundleManager::RestoreFromPackage(const std::string& name) {
  const std::filesystem::path store = ShippedStore();
  auto manifest = ReadShippedManifest();
  if (!manifest) return engine::IoError{manifest.Error()};
  const auto hash = manifest.Value().GetAssetBundleHash(name);
  if (!hash) return engine::IoError{"the package holds no bundle " + name};
  // Import sets this when writing the cache was what failed. Only then is the folder noted, so a
  // bad package file is not shown to the players as a storage problem.
  bool storage = false;
  auto imported = Cache().Import(name, store / name, *hash, &storage);
  if (!imported) {
    if (storage) NoteStorageProblem(Cache().Folder(), imported.Error());
    return engine::IoError{imported.Error()};
  }
  std::uint64_t bytes = 0;
  if (auto path = Cache().PathOf(name, imported.Value())) {
    // The error_code form keeps file_size from throwing; the size is only wanted for the trace.
    std::error_code ec;
    bytes = std::filesystem::file_size(*path, ec);
  }
  engine::TraceBundle("restore", name, bytes, imported.Value());
  return imported;
}

engine::IoResult<std::shared_ptr<engine::Bundle>> AssetBundleManager::OpenCachedBundle(const std::string& name) {
  const auto versions = Cache().GetCachedVersions(name);
  std::string why = "no cached version";
  if (!versions.empty()) {
    // The last entry is taken as the newest version; older ones are not tried when it fails to
    // open.
    auto opened = Cache().OpenCached(name, versions.back());
    if (opened) return opened;
    why = opened.Error();  // the damaged file is gone now
  }
  auto restored = RestoreFromPackage(name);
  // Joins both reasons. With an empty cache and a package without the bundle "knowit", the text is
  // "bundle knowit: no cached version; the package holds no bundle knowit".
  if (!restored) return engine::IoError{"bundle " + name + ": " + why + "; " + restored.Error()};
  engine::Log::Warning("Bundle " + name + ": " + why + "; the package's copy is used");
  return Cache().OpenCached(name, restored.Value());
}

engine::Task<> AssetBundleManager::Init() {
  remoteAssetBundleUrl_ = url + "/" + PLATFORM;
  const std::string shipped = ShippedStore().string();
  auto manifest = ReadShippedManifest();
  if (!manifest) engine::Log::Warning("Shipped manifest: " + manifest.Error());
  // Compared before the loop, because SetAppVersion below makes the two values equal.
  const bool hasAppVersionChanged = settings_.appVersion != CustomPlayerPrefs::AppVersion();
  for (const std::string& name : RequiredAssetBundleNames())
    co_await InitCache(hasAppVersionChanged, shipped, name, manifest ? &manifest.Value() : nullptr);
  CustomPlayerPrefs::SetAppVersion(settings_.appVersion);
}

engine::Task<> AssetBundleManager::InitCache(bool hasAppVersionChanged, std::string localAssetBundleUrl,
                                             std::string assetBundleName, const engine::BundleManifest* manifest) {
  // An unchanged app version is not enough to skip seeding: a name with no cached version is still
  // fetched from the package.
  if (!hasAppVersionChanged && !Cache().GetCachedVersions(assetBundleName).empty()) co_return;
  // Without the shipped manifest there is no version to ask for; the package
  // is broken and the fetch below would fail the same way.
  auto hash = manifest ? manifest->GetAssetBundleHash(assetBundleName) : std::nullopt;
  if (!hash) {
    engine::Log::Warning("Shipped manifest lacks the bundle " + assetBundleName);
    co_return;
  }
  // The package path stands in for a server address, so seeding uses the same fetch call as a
  // download.
  engine::BundleFetchResult result = co_await Cache().FetchBundle(localAssetBundleUrl + "/" + assetBundleName, *hash);
  if (!result.Ok()) {
    if (result.storageError) NoteStorageProblem(Cache().Folder(), "seeding " + assetBundleName + ": " + result.error);
    else engine::Log::Warning("Seeding " + assetBundleName + ": " + result.error);
    co_return;
  }
  // Older versions go only after the shipped one was fetched successfully; the early returns above
  // leave them in place.
  Cache().ClearOtherCachedVersions(assetBundleName, result.hash);
  std::uint64_t bytes = 0;
  if (auto path = Cache().PathOf(assetBundleName, result.hash)) {
    std::error_code ec;
    bytes = std::filesystem::file_size(*path, ec);
  }
  engine::TraceBundleSeed(assetBundleName, bytes, result.hash);
  // Seeding is meant to fill the cache, not to open content. The bundle is closed here and can be
  // opened later through OpenCachedBundle.
  result.bundle->Unload();
}

engine::Task<> AssetBundleManager::LoadDatabases() {
  co_await LoadDatabase("startingplayer", "StartingPlayer.db");
  const GameCatalog& catalog = GameCatalog::Current();
  co_await LoadDatabases(catalog.baseGame);
  // The base game may be listed among the content sets too; its files were
  // just written, so copying them again would only cost time.
  for (const Expansion& expansion : catalog.expansions)
    if (expansion.id != catalog.baseGame.id) co_await LoadDatabases(expansion);
}

// The expansion is taken by value, so the coroutine keeps its own copy while it is suspended
// between databases.
engine::Task<> AssetBundleManager::LoadDatabases(Expansion expansion) {
  co_await LoadDatabase("extraquestion" + expansion.id, "ExtraQuestion" + expansion.id + ".db");
  const GameCatalog& catalog = GameCatalog::Current();
  for (const auto* list : {&catalog.soloGames, &catalog.battleGames})
    for (const MiniGameInfo* kind : *list)
      co_await LoadDatabase(expansion.GetAssetBundleName(kind->assetBundleNameRoot),
                            expansion.GetDatabase(kind->databaseRoot));
}

engine::Task<> AssetBundleManager::LoadDatabase(std::string assetBundleName, std::string database) {
  auto it = assetBundles_.find(assetBundleName);
  if (it == assetBundles_.end() || !it->second) co_return;
  // This copy of the pointer keeps the bundle object alive across the await, even if its map entry
  // is replaced meanwhile. The iterator is not used after this point.
  std::shared_ptr<engine::Bundle> bundle = it->second;
  auto object = co_await bundle->LoadObjectAsync(database);
  if (!object) {
    engine::Log::Warning("Database " + database + " in " + assetBundleName + ": " + object.Error());
    co_return;
  }
  // The name comes from configuration; it must stay a plain file name.
  if (database.empty() || database.find('/') != std::string::npos || database.find("..") != std::string::npos) {
    engine::Log::Warning("Database name " + database + " is not a plain file name");
    co_return;
  }
  if (auto s = engine::EnsureFolder(settings_.databaseFolder); !s) {
    NoteStorageProblem(settings_.databaseFolder, s.Error());
    co_return;
  }
  // Done only once the bytes are loaded and the folder exists, so the earlier failures leave open
  // connections alone. It has to come before the write, or readers could stay on the replaced
  // file.
  ContentDatabase::CloseAll();
  const std::string& bytes = object.Value().bytes;
  if (auto s = engine::WriteFileAtomic(settings_.databaseFolder / database, bytes); !s) {
    NoteStorageProblem(settings_.databaseFolder, "database " + database + ": " + s.Error());
    co_return;
  }
  engine::Trace::Emit("database", {{"name", database}, {"bytes", bytes.size()}});
}

}  // namespace spl
