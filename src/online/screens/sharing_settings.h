// sharing_settings.h — what the screens after a game leave to their scenes:
// the recommendation page's address (the share screen's link is that
// address, the page's path and the user's id) and the number of stars of
// the feedback questionnaire. Read from data/config/sharing.json at
// start-up; a bad value stops the start with a message that names the file
// and the field.
//
//   {"Share": {"recommendationUrl": "https://www.example.de"}, "Feedback": {"starCount": 5}}
#pragma once
#include <optional>
#include <string>

namespace spl {

struct SharingSettings {
  // An http(s) address without a trailing slash; the path follows it.
  std::string recommendationUrl;
  // Stars of the rating step; the grade sent is the chosen star's number.
  int starCount = 5;

  static std::optional<SharingSettings> Parse(const std::string& text, const std::string& fileName, std::string* error);
  static std::optional<SharingSettings> LoadFile(const std::string& path, std::string* error);

  static const SharingSettings& Current();
  static void Install(SharingSettings settings);
};

}  // namespace spl
