/*
 * Reads the app's settings from JSON into one struct and checks them, handing back either a
 * complete configuration or nothing. A single reader collects the outcome of all fields, so
 * success is decided once, at the end. Replacing the server addresses is a separate step on a
 * parsed configuration.
 */
#include "app/app_config.h"


#include "app/shared/config_reader.h"

namespace spl {

void AppConfig::UseServer(const std::string& base) {
  std::string b = base;
  while (!b.empty() && b.back() == '/') b.pop_back();
  getApiUrl = b + "/api.json";
  contentUrl = b + "/content";
}

std::optional<AppConfig> AppConfig::Parse(const std::string& text, const std::string& fileName, std::string* error) {
  // With exceptions turned off, bad JSON comes back as a discarded value, tested below.
  const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
  ConfigReader r{fileName, error};
  if (root.is_discarded()) {
    r.Fail("app", "is not valid JSON");
    return std::nullopt;
  }
  AppConfig c;
  c.getApiUrl = r.String(root, "getApiUrl", "app");
  c.contentUrl = r.String(root, "contentUrl", "app");
  c.webRequestTimeout = r.Int(root, "webRequestTimeout", "app", 1, 300);
  c.feedbackFeatureVersion = r.Int(root, "feedbackFeatureVersion", "app", 0, 1000000);
  c.minLoadingTime = r.Float(root, "minLoadingTime", "app", 0, 60);
  c.minPasswordLength = r.Int(root, "minPasswordLength", "app", 1, 128);
  c.neutralColor = r.Color(root, "neutralColor", "app");
  c.countriesAssetName = r.String(root, "countriesAssetName", "app");
  c.prioritizedCountryIds = r.Strings(root, "prioritizedCountryIds", "app");
  if (root.is_object() && root.contains("trustedApiHosts"))
    c.trustedApiHosts = r.Strings(root, "trustedApiHosts", "app");
  for (const char* field : {"getApiUrl", "contentUrl"}) {
    // The first letter tells the two field names apart. The prefix test is skipped once a read has
    // failed.
    const std::string& v = field[0] == 'g' ? c.getApiUrl : c.contentUrl;
    if (r.ok && v.rfind("http://", 0) != 0 && v.rfind("https://", 0) != 0)
      r.Fail(std::string("app.") + field, "must start with http:// or https://");
  }
  if (!r.ok) return std::nullopt;
  return c;
}

std::optional<AppConfig> AppConfig::LoadFile(const std::string& path, std::string* error) {
  auto text = ReadConfigText(path, error);
  return text ? Parse(*text, path, error) : std::nullopt;
}

}  // namespace spl
