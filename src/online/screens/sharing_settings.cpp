/*
 * Turns the text of the sharing configuration into checked settings and keeps one installed copy
 * for the whole program. LoadFile reads the text, Parse validates it, and Install puts the result
 * where Current finds it.
 */
#include "online/screens/sharing_settings.h"

#include <nlohmann/json.hpp>

#include "app/shared/config_reader.h"
#include "engine/device/url_opener.h"

namespace spl {
namespace {

// Until Install runs, this holds the defaults: an empty recommendationUrl and 5 stars.
SharingSettings& Installed() {
  static SharingSettings settings;
  return settings;
}

}  // namespace

std::optional<SharingSettings> SharingSettings::Parse(const std::string& text, const std::string& fileName,
                                                      std::string* error) {
  using json = nlohmann::json;
  // With exceptions switched off, bad JSON comes back as a discarded value, which the check below
  // turns into a failure.
  const json root = json::parse(text, nullptr, false);
  ConfigReader r{fileName, error};
  if (root.is_discarded() || !root.is_object()) {
    r.Fail("sharing", "is not a JSON object");
    return std::nullopt;
  }
  SharingSettings s;
  if (const json* share = r.Member(root, "Share", "sharing", true)) {
    s.recommendationUrl = r.String(*share, "recommendationUrl", "Share");
    std::string why;
    // An address without the http prefix skips IsAllowed, so why stays empty and the fixed text is
    // used.
    if (r.ok && (s.recommendationUrl.rfind("http", 0) != 0 || !engine::UrlOpener::IsAllowed(s.recommendationUrl, &why)))
      r.Fail("Share.recommendationUrl", why.empty() ? "must be an http or https address" : why);
    // back() needs a non-empty string; r.ok at this point means the http prefix was found.
    if (r.ok && s.recommendationUrl.back() == '/') r.Fail("Share.recommendationUrl", "must not end with a slash");
  }
  // A grade of the server lies between 0 and 10.
  if (const json* feedback = r.Member(root, "Feedback", "sharing", true))
    s.starCount = r.Int(*feedback, "starCount", "Feedback", 2, 10);
  if (!r.ok) return std::nullopt;
  return s;
}

std::optional<SharingSettings> SharingSettings::LoadFile(const std::string& path, std::string* error) {
  auto text = ReadConfigText(path, error);
  if (!text) return std::nullopt;
  return Parse(*text, path, error);
}

const SharingSettings& SharingSettings::Current() { return Installed(); }
void SharingSettings::Install(SharingSettings settings) { Installed() = std::move(settings); }

}  // namespace spl
