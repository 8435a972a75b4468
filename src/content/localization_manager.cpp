/*
 * Builds two key-to-text tables, general strings and country names, and answers lookups from them.
 * Init opens the cached bundle and passes it to Load, which turns its text objects into name and
 * byte pairs for LoadTexts; that is where the tables are filled and swapped in. The swap ends with
 * a process-wide signal that LocalizedText objects listen to, so text already on screen is looked
 * up again. Until LoadTexts has run once, lookups find empty tables and IsLoaded is false.
 */
#include "content/localization_manager.h"

#include <algorithm>
#include <filesystem>

#include "content/asset_bundle_loader.h"
#include "content/asset_bundle_manager.h"
#include "content/localized_text.h"
#include "engine/core/log.h"
#include "engine/text/table_reader.h"

namespace spl {

LocalizationManager::LocalizationManager(std::string countries, std::vector<std::string> prioritized)
    : countriesAssetName(std::move(countries)), prioritizedCountryIds(std::move(prioritized)) {
  BindLocalizedTexts();
}

engine::Task<> LocalizationManager::Init() {
  AssetBundleManager* manager = AssetBundleManager::Instance();
  if (!manager) co_return;
  const auto versions = manager->Cache().GetCachedVersions(ASSET_BUNDLE_NAME);
  if (versions.empty()) {
    engine::Log::Warning("No localization bundle in the cache");
    co_return;
  }
  // Taking the last entry as the newest relies on the cache listing its versions in ascending
  // order.
  AssetBundleLoader loader(manager->Cache(), manager->RemoteAssetBundleUrl() + "/" + ASSET_BUNDLE_NAME,
                           versions.back());
  co_await loader.Load();
  if (!loader.AssetBundle()) co_return;
  co_await Load(loader.AssetBundle());
  // The bundle can go now: Load has finished, and the tables hold their own strings.
  loader.Unload();
}

engine::Task<> LocalizationManager::Load(std::shared_ptr<engine::Bundle> bundle) {
  if (!bundle) co_return;
  auto objects = co_await bundle->LoadAllTextObjectsAsync();
  if (!objects) {
    engine::Log::Warning("Localization: " + objects.Error());
    // A failed read leaves the previous tables and the loaded flag untouched, and no signal is
    // sent.
    co_return;
  }
  std::vector<std::pair<std::string, std::string>> files;
  for (auto& o : objects.Value()) files.emplace_back(std::move(o.name), std::move(o.bytes));
  LoadTexts(files);
}

void LocalizationManager::LoadTexts(const std::vector<std::pair<std::string, std::string>>& files) {
  std::unordered_map<std::string, std::string> strings, countries;
  for (const auto& [name, bytes] : files) {
    // Only the last extension is dropped: with the name "lands", "texts/lands.csv" fills the
    // country table, while "lands.de.csv" has the stem "lands.de" and goes to the strings.
    const bool isCountries = std::filesystem::path(name).stem().string() == countriesAssetName;
    auto result = engine::ReadKeyedTexts(bytes, isCountries ? countries : strings);
    if (result.unclosedQuoteLine)
      engine::Log::Warning("Localization " + name + ": a quoted text opened on line " +
                           std::to_string(result.unclosedQuoteLine) + " never closes");
  }
  localizedStrings_ = std::move(strings);
  localizedCountryNames_ = std::move(countries);
  loaded_ = true;
  // Emitted last because listeners read the tables back at once and check IsLoaded first.
  TablesChanged().Emit();
}

engine::Signal<>& LocalizationManager::TablesChanged() {
  static auto* signal = new engine::Signal<>();  // never destroyed: texts may outlive any manager
  return *signal;
}

std::string LocalizationManager::GetLocalizedString(const std::string& key) const {
  auto it = localizedStrings_.find(key);
  return it == localizedStrings_.end() ? std::string() : it->second;
}

std::string LocalizationManager::GetLocalizedString(const std::string& key,
                                                    std::span<const engine::FormatArg> arguments) const {
  auto it = localizedStrings_.find(key);
  if (it == localizedStrings_.end()) return {};
  return engine::FormatComposite(it->second, arguments).text;
}

std::string LocalizationManager::GetLocalizedCountryName(const std::string& countryId) const {
  // The id follows the prefix without a dot, so "DE" is looked up as "General.CountryDE".
  auto it = localizedCountryNames_.find(COUNTRY_KEY_PREFIX + countryId);
  return it == localizedCountryNames_.end() ? std::string() : it->second;
}

bool LocalizationManager::IsPrioritizedCountry(const std::string& countryId) const {
  return std::find(prioritizedCountryIds.begin(), prioritizedCountryIds.end(), countryId) !=
         prioritizedCountryIds.end();
}

}  // namespace spl
