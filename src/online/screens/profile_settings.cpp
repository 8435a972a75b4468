/*
 * Turns the profile editor's JSON configuration into a ProfileSettings and keeps the one in force.
 * LoadFile reads the text and hands it to Parse, which returns either a complete object or
 * nothing. Neither touches the installed settings; a caller has to pass the result to Install
 * before Current shows it.
 */
#include "online/screens/profile_settings.h"

#include <nlohmann/json.hpp>

#include "app/shared/config_reader.h"

namespace spl {
namespace {

// The static is created on first use, so Current works before any Install. Install assigns into
// the same object, so references from Current stay valid and see the new values.
ProfileSettings& Installed() {
  static ProfileSettings settings;
  return settings;
}

using json = nlohmann::json;

// A key that is empty would leave its label blank.
std::string Key(ConfigReader& r, const json& obj, const char* member, const std::string& path) {
  std::string key = r.String(obj, member, path);
  // The r.ok test keeps a value that could not be read from being reported as empty too.
  if (r.ok && key.empty()) r.Fail(path + "." + member, "is empty");
  return key;
}

}  // namespace

std::optional<ProfileSettings> ProfileSettings::Parse(const std::string& text, const std::string& fileName,
                                                      std::string* error) {
  // The false turns exceptions off: broken JSON comes back as a discarded value, which the test
  // below catches.
  const json root = json::parse(text, nullptr, false);
  ConfigReader r{fileName, error};
  if (root.is_discarded() || !root.is_object()) {
    r.Fail("profile", "is not a JSON object");
    return std::nullopt;
  }
  ProfileSettings s;
  if (const json* p = r.Member(root, "Profile", "profile", true)) {
    s.profile.genderLocalizationKey = Key(r, *p, "genderLocalizationKey", "Profile");
    s.profile.maleLocalizationKey = Key(r, *p, "maleLocalizationKey", "Profile");
    s.profile.femaleLocalizationKey = Key(r, *p, "femaleLocalizationKey", "Profile");
    s.profile.saveLocalizationKey = Key(r, *p, "saveLocalizationKey", "Profile");
    s.profile.cancelLocalizationKey = Key(r, *p, "cancelLocalizationKey", "Profile");
    s.profile.nextLocalizationKey = Key(r, *p, "nextLocalizationKey", "Profile");
    s.profile.skipLocalizationKey = Key(r, *p, "skipLocalizationKey", "Profile");
  }
  if (const json* d = r.Member(root, "DateSelection", "profile", true)) {
    s.dateSelection.minYear = r.Int(*d, "minYear", "DateSelection", 1, 9999);
    s.dateSelection.dateLocalizationKey = Key(r, *d, "dateLocalizationKey", "DateSelection");
    if (r.Member(*d, "monthLocalizationKeys", "DateSelection", true)) {
      s.dateSelection.monthLocalizationKeys = r.Strings(*d, "monthLocalizationKeys", "DateSelection");
      // Eleven names fail just as thirteen do. The count is tested only if nothing failed before,
      // so it cannot mask an earlier error.
      if (r.ok && s.dateSelection.monthLocalizationKeys.size() != 12)
        r.Fail("DateSelection.monthLocalizationKeys", "must name 12 months");
    }
  }
  if (const json* g = r.Member(root, "GenderToggle", "profile", true)) {
    s.genderToggle.iconColorOn = r.Color(*g, "iconColorOn", "GenderToggle");
    s.genderToggle.iconColorOff = r.Color(*g, "iconColorOff", "GenderToggle");
  }
  // One check covers all sections, so a partly filled object does not leave this function.
  if (!r.ok) return std::nullopt;
  return s;
}

std::optional<ProfileSettings> ProfileSettings::LoadFile(const std::string& path, std::string* error) {
  auto text = ReadConfigText(path, error);
  if (!text) return std::nullopt;
  // The path doubles as the file name in error messages.
  return Parse(*text, path, error);
}

const ProfileSettings& ProfileSettings::Current() { return Installed(); }
void ProfileSettings::Install(ProfileSettings settings) { Installed() = std::move(settings); }

}  // namespace spl
