// localization_manager.h — every visible text, by dotted key.
//
// The table travels as the text files of the bundle "localization": each
// file is a semicolon table (engine/text/table_reader.h) of key;text rows.
// The file whose name (without folder and extension) is `countriesAssetName`
// holds the country names, keyed "General.Country" + two-letter id; every
// other file goes into the string table, a later file winning over an earlier
// one in the order the bundle lists them, and a later row over an earlier one.
//
//   co_await LocalizationManager::Instance()->Init();   // after AssetBundleManager::Init
//   auto t = LocalizationManager::Instance()->GetLocalizedString("Result.Correct", {name});
//
// Lookups never fail: a missing key gives "" (the key is never shown), and
// so does a text whose placeholders do not match the arguments. Numbers in
// placeholders are written in the German culture (engine/text/composite_format.h).
// `Load` replaces both tables at once, between two frames. Main thread only.
#pragma once
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/shared/singleton.h"
#include "engine/bundle/bundle.h"
#include "engine/core/signal.h"
#include "engine/core/task.h"
#include "engine/text/composite_format.h"

namespace spl {

class LocalizationManager : public Singleton<LocalizationManager> {
 public:
  static constexpr const char* ASSET_BUNDLE_NAME = "localization";
  static constexpr const char* COUNTRY_KEY_PREFIX = "General.Country";

  // Also makes the labels that screens build with a key follow this table
  // (localized_text.h).
  LocalizationManager(std::string countriesAssetName, std::vector<std::string> prioritizedCountryIds);

  std::string countriesAssetName;
  std::vector<std::string> prioritizedCountryIds;

  // Loads the table from the newest cached "localization" bundle (no download).
  engine::Task<> Init();
  // Replaces both tables with the text files of an opened bundle.
  engine::Task<> Load(std::shared_ptr<engine::Bundle> bundle);
  // The same from files already read (name, bytes), in bundle order.
  void LoadTexts(const std::vector<std::pair<std::string, std::string>>& files);

  bool IsLoaded() const { return loaded_; }
  std::string GetLocalizedString(const std::string& key) const;
  std::string GetLocalizedString(const std::string& key, std::span<const engine::FormatArg> arguments) const;
  std::string GetLocalizedString(const std::string& key, std::initializer_list<engine::FormatArg> arguments) const {
    return GetLocalizedString(key, std::span<const engine::FormatArg>(arguments.begin(), arguments.size()));
  }
  std::string GetLocalizedCountryName(const std::string& countryId) const;
  bool IsPrioritizedCountry(const std::string& countryId) const;
  const std::unordered_map<std::string, std::string>& LocalizedCountryNames() const { return localizedCountryNames_; }
  std::size_t Count() const { return localizedStrings_.size(); }

  // Emitted after every load of the tables (of any instance): the texts on
  // screen take the new wording. It outlives every manager.
  static engine::Signal<>& TablesChanged();

 private:
  std::unordered_map<std::string, std::string> localizedStrings_;
  std::unordered_map<std::string, std::string> localizedCountryNames_;
  bool loaded_ = false;
};

}  // namespace spl
