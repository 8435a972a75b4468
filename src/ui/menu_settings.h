// menu_settings.h — what the menu screens leave to their scenes: addresses,
// speeds, documents. Read from data/config/menus.json at start-up; a bad
// value stops the start with a message that names the file and the field.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace spl {

struct MenuSettings {
  // "AppUpdate": where the update button leads (the app's store page).
  std::string updateUrl;

  // "Terms": one check box per entry; an entry with a document has a button
  // that opens the document's full text.
  struct TermsToggle {
    std::string toggleLocalizationKey;  // the check box's text
    std::string titleLocalizationKey;   // the document's title (empty: no document)
    std::string textLocalizationKey;    // the document's full text
    bool HasDocument() const { return !textLocalizationKey.empty(); }
  };
  std::vector<TermsToggle> termsToggles;
  bool termsNextShownAtStart = false;  // before the first toggle change

  // "Credits": scroll units per second of the automatic scroll.
  float creditsScrollSpeed = 60;

  // "Settings": the mixer parameters of the two switches and how they start.
  std::string musicParameterName = "MusicEnabled";
  std::string soundParameterName = "SfxEnabled";
  bool musicToggleOn = true;
  bool soundToggleOn = true;

  // "Support": shown as they stand; the buttons dial and write to them.
  std::string supportEmail;
  std::string supportPhone;

  // "Help": the full rules on the web (a `Link`).
  std::string rulesUrl;

  // "Advertisement": the maker's web shop.
  std::string shopUrl;

  static std::optional<MenuSettings> Parse(const std::string& text, const std::string& fileName, std::string* error);
  static std::optional<MenuSettings> LoadFile(const std::string& path, std::string* error);

  // The settings in force (installed by start-up; defaults before).
  static const MenuSettings& Current();
  static void Install(MenuSettings settings);
};

}  // namespace spl
