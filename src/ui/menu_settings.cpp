/*
 * Turns the JSON text of the menu configuration into a `MenuSettings` and holds the one in force.
 * `Parse` hands a single `ConfigReader` from section to section; reading goes on after a failure,
 * and the reader's `ok` decides at the end whether there is a result. `LoadFile` only returns what
 * it read: nothing changes for the screens until `Install` is called.
 */
#include "ui/menu_settings.h"

#include <nlohmann/json.hpp>

#include "app/shared/config_reader.h"
#include "engine/device/url_opener.h"

namespace spl {
namespace {
// Created on the first call, so `Current` has the defaults of the struct to give before anything
// is installed.
MenuSettings& Installed() {
  static MenuSettings settings;
  return settings;
}

using json = nlohmann::json;

// Silent once a failure is recorded, so a URL that could not be read does not bring a second
// complaint on top of the first.
void CheckUrl(ConfigReader& r, const std::string& url, const std::string& field) {
  std::string why;
  if (r.ok && !engine::UrlOpener::IsAllowed(url, &why)) r.Fail(field, why);
}

void ReadTerms(ConfigReader& r, const json& terms, MenuSettings& s) {
  s.termsNextShownAtStart = r.Bool(terms, "nextButtonShownAtStart", "Terms");
  const json* toggles = r.Member(terms, "toggles", "Terms", true);
  if (!toggles) return;
  if (!toggles->is_array() || toggles->empty()) {
    r.Fail("Terms.toggles", "must be a list of at least one check box");
    return;
  }
  for (std::size_t i = 0; i < toggles->size(); ++i) {
    const std::string path = "Terms.toggles[" + std::to_string(i) + "]";
    const json& t = (*toggles)[i];
    if (!t.is_object()) {
      r.Fail(path, "is not an object");
      return;
    }
    MenuSettings::TermsToggle toggle;
    toggle.toggleLocalizationKey = r.String(t, "toggleLocalizationKey", path);
    toggle.titleLocalizationKey = r.String(t, "titleLocalizationKey", path, false);
    toggle.textLocalizationKey = r.String(t, "textLocalizationKey", path, false);
    // Both keys empty means a plain check box, both set one with a document. With only one set,
    // `HasDocument`, which looks at the text key alone, would not match the title.
    if (toggle.titleLocalizationKey.empty() != toggle.textLocalizationKey.empty())
      r.Fail(path, "a document needs both titleLocalizationKey and textLocalizationKey");
    // An entry is added even if it has just failed; that does no harm, because `Parse` then drops
    // the whole object.
    s.termsToggles.push_back(std::move(toggle));
  }
}

void ReadSettings(ConfigReader& r, const json& settings, MenuSettings& s) {
  s.musicParameterName = r.String(settings, "musicParameterName", "Settings");
  s.soundParameterName = r.String(settings, "soundParameterName", "Settings");
  s.musicToggleOn = r.Bool(settings, "musicToggleOn", "Settings");
  s.soundToggleOn = r.Bool(settings, "soundToggleOn", "Settings");
}

void ReadSupport(ConfigReader& r, const json& support, MenuSettings& s) {
  s.supportEmail = r.String(support, "email", "Support");
  s.supportPhone = r.String(support, "phone", "Support");
  // The address and number become "mailto:" and "tel:" links.
  if (r.ok && s.supportEmail.find('@') == std::string::npos) r.Fail("Support.email", "is not an e-mail address");
  if (r.ok && s.supportPhone.find_first_not_of("+0123456789 ") != std::string::npos)
    r.Fail("Support.phone", "may hold only digits, spaces and a leading +");
  CheckUrl(r, "mailto:" + s.supportEmail, "Support.email");
}

}  // namespace

std::optional<MenuSettings> MenuSettings::Parse(const std::string& text, const std::string& fileName,
                                                std::string* error) {
  // With exceptions switched off, malformed text comes back as a discarded value, which the test
  // below catches.
  const json root = json::parse(text, nullptr, false);
  ConfigReader r{fileName, error};
  if (root.is_discarded() || !root.is_object()) {
    r.Fail("menus", "is not a JSON object");
    return std::nullopt;
  }
  MenuSettings s;
  if (const json* update = r.Member(root, "AppUpdate", "menus", true))
    s.updateUrl = r.String(*update, "updateUrl", "AppUpdate");
  CheckUrl(r, s.updateUrl, "AppUpdate.updateUrl");
  if (const json* terms = r.Member(root, "Terms", "menus", true)) ReadTerms(r, *terms, s);
  if (const json* credits = r.Member(root, "Credits", "menus", true))
    s.creditsScrollSpeed = static_cast<float>(r.Float(*credits, "scrollSpeed", "Credits", 1, 10000));
  if (const json* settings = r.Member(root, "Settings", "menus", true)) ReadSettings(r, *settings, s);
  if (const json* support = r.Member(root, "Support", "menus", true)) ReadSupport(r, *support, s);
  if (const json* help = r.Member(root, "Help", "menus", true)) s.rulesUrl = r.String(*help, "rulesUrl", "Help");
  CheckUrl(r, s.rulesUrl, "Help.rulesUrl");
  if (const json* ad = r.Member(root, "Advertisement", "menus", true))
    s.shopUrl = r.String(*ad, "shopUrl", "Advertisement");
  CheckUrl(r, s.shopUrl, "Advertisement.shopUrl");
  // All or nothing: a single bad field in any section means that no settings are returned.
  if (!r.ok) return std::nullopt;
  return s;
}

// If the file cannot be read, `Parse` is not run, so `error` keeps what the reading put there.
std::optional<MenuSettings> MenuSettings::LoadFile(const std::string& path, std::string* error) {
  auto text = ReadConfigText(path, error);
  return text ? Parse(*text, path, error) : std::nullopt;
}

const MenuSettings& MenuSettings::Current() { return Installed(); }
// Overwrites the one object in place: a reference obtained from `Current` stays valid but shows
// the new values from here on.
void MenuSettings::Install(MenuSettings settings) { Installed() = std::move(settings); }

}  // namespace spl
