// asset_bundle_manager.h — the registry of open content bundles, the seeding
// of the bundle cache from the app package, and the question databases.
//
// Bundle names: "localization", "startingplayer", "categories", and per
// content set with id X: "extraquestion" + X and every mini-game kind's
// `assetBundleNameRoot` + X. Databases inside them: "StartingPlayer.db",
// "ExtraQuestion" + X + ".db", `databaseRoot` + X + ".db".
//
// Stores: the content server at `url` + "/Android" (`RemoteAssetBundleUrl`),
// and the shipped store `<packaged data>/AssetBundles`, both holding one file
// per bundle plus the manifest bundle "AssetBundles".
//
//   AssetBundleManager manager(settings);        // one per run (Singleton)
//   co_await manager.Init();                     // seeds the cache
//   ... bulk loader opens and registers bundles (asset_bundle_bulk_loader.h)
//   co_await manager.LoadDatabases();            // databases -> files
//
// Init: after an app update (or on the first start) the shipped copy of every
// required bundle replaces whatever the cache holds; otherwise a cached
// version, perhaps a newer download, is kept. The app version is remembered
// (preference "appVersion") only once every bundle was seeded.
//
// LoadDatabases copies each database out of its opened bundle into the
// database folder, replacing the file atomically; bundles that are not open
// are skipped silently (their queries use an earlier file or find none).
// Open read-only connections are closed first, so queries reopen the new
// files. Trace: `bundle` "seed" per seeded bundle, `database` per copy.
//
// Every new version the cache stores must hold its database (the one its
// name promises), readable and with the table `content` (content_bundle_check.h);
// the manager installs that check on the cache.
//
// OpenCachedBundle opens the newest cached version of a name without any
// request; when that version is damaged (or missing) the copy shipped in the
// package is put back into the cache and opened instead.
//
// Storage: when writing the cache or the database folder fails (read-only,
// a file in the way, the disk full) the folder is kept as
// `StorageProblem()`, so the loading screen can name it instead of asking
// for an internet connection.
//
// Main thread only. The manager unloads every registered bundle when it dies.
#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/shared/singleton.h"
#include "engine/bundle/bundle.h"
#include "engine/bundle/bundle_cache.h"
#include "engine/bundle/manifest.h"
#include "engine/core/task.h"
#include "game/expansion.h"

namespace spl {

class AssetBundleManager : public Singleton<AssetBundleManager> {
 public:
  static constexpr const char* CATEGORIES_ASSET_BUNDLE_NAME = "categories";
  static constexpr const char* PLATFORM = "Android";
  static constexpr const char* SHIPPED_STORE_FOLDER = "AssetBundles";

  struct Settings {
    std::string url;                      // content server base address (app.json contentUrl)
    std::filesystem::path packagedData;   // holds the shipped store "AssetBundles/"
    std::filesystem::path databaseFolder; // where the databases are written
    std::shared_ptr<engine::BundleCache> cache;
    std::string appVersion;               // the installed app's version
  };

  explicit AssetBundleManager(Settings settings);
  ~AssetBundleManager() override;

  std::string url;
  const std::string& RemoteAssetBundleUrl() const { return remoteAssetBundleUrl_; }
  std::map<std::string, std::shared_ptr<engine::Bundle>>& AssetBundles() { return assetBundles_; }
  const std::map<std::string, std::shared_ptr<engine::Bundle>>& AssetBundles() const { return assetBundles_; }
  engine::BundleCache& Cache() { return *settings_.cache; }
  std::filesystem::path ShippedStore() const { return settings_.packagedData / SHIPPED_STORE_FOLDER; }

  engine::Task<> Init();
  // "localization", "startingplayer", "categories", then the base game's.
  std::vector<std::string> RequiredAssetBundleNames() const;
  bool HasAssetBundles(const std::vector<std::string>& names) const;

  // The database file that bundle `name` holds, if it holds one.
  std::optional<std::string> DatabaseOf(const std::string& name) const;

  // See above; an error when neither the cache nor the package has a
  // version that opens.
  engine::IoResult<std::shared_ptr<engine::Bundle>> OpenCachedBundle(const std::string& name);
  // Copies the package's version of `name` into the cache (replacing what
  // is there); its hash.
  engine::IoResult<engine::Hash128> RestoreFromPackage(const std::string& name);

  const std::optional<std::filesystem::path>& StorageProblem() const { return storageProblem_; }
  void NoteStorageProblem(const std::filesystem::path& folder, const std::string& error);
  void ClearStorageProblem() { storageProblem_.reset(); }

  engine::Task<> LoadDatabases();
  engine::Task<> LoadDatabases(Expansion expansion);
  engine::Task<> LoadDatabase(std::string assetBundleName, std::string database);

 private:
  engine::IoResult<engine::BundleManifest> ReadShippedManifest() const;
  engine::Task<> InitCache(bool hasAppVersionChanged, std::string localAssetBundleUrl, std::string assetBundleName,
                           const engine::BundleManifest* manifest);

  Settings settings_;
  std::string remoteAssetBundleUrl_;
  std::map<std::string, std::shared_ptr<engine::Bundle>> assetBundles_;
  std::optional<std::filesystem::path> storageProblem_;
};

}  // namespace spl
