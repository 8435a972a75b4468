// profile_settings.h — what the profile editor leaves to its scene: the
// label keys of its buttons and of the gender line, the first year of the
// date wheels, the month names and the date's display format, and the
// colours of the gender icons. Read from data/config/profile.json at
// start-up; a bad value stops the start with a message that names the file
// and the field.
//
//   {"Profile": {"saveLocalizationKey": "...", ...},
//    "DateSelection": {"minYear": 1920, "dateLocalizationKey": "...", "monthLocalizationKeys": [12 keys]},
//    "GenderToggle": {"iconColorOn": "#D55E00", "iconColorOff": "#B8A990"}}
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace spl {

struct ProfileSettings {
  struct ProfileKeys {
    std::string genderLocalizationKey;  // the gender line while no switch is on
    std::string maleLocalizationKey;
    std::string femaleLocalizationKey;
    std::string saveLocalizationKey;  // the two buttons of a complemented user ...
    std::string cancelLocalizationKey;
    std::string nextLocalizationKey;  // ... and of the first-login pop-up
    std::string skipLocalizationKey;
  };
  struct DateSelectionSettings {
    int minYear = 1920;               // the first year offered (the current year at most)
    std::string dateLocalizationKey;  // one argument: the date as "dd.MM.yyyy"
    std::vector<std::string> monthLocalizationKeys;  // 12, January first
  };
  struct GenderToggleSettings {
    engine::Color iconColorOn = engine::Color::Hex(0xD55E00);
    engine::Color iconColorOff = engine::Color::Hex(0x8A7562);
  };

  ProfileKeys profile;
  DateSelectionSettings dateSelection;
  GenderToggleSettings genderToggle;

  static std::optional<ProfileSettings> Parse(const std::string& text, const std::string& fileName, std::string* error);
  static std::optional<ProfileSettings> LoadFile(const std::string& path, std::string* error);

  // The settings in force (installed by start-up; defaults and empty keys before).
  static const ProfileSettings& Current();
  static void Install(ProfileSettings settings);
};

}  // namespace spl
