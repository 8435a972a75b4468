// app_config.h — the base scene's settings, read from data/config/app.json.
//
// `--server BASE` replaces both server addresses: the descriptor becomes
// BASE + "/api.json" and the content server BASE + "/content".
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace spl {

struct AppConfig {
  std::string getApiUrl;         // the game server's API descriptor
  std::string contentUrl;        // base address of the content server
  int webRequestTimeout = 10;    // seconds, every server call and size query
  int feedbackFeatureVersion = 1;
  double minLoadingTime = 2.0;   // seconds from launch before the loading screen may go
  int minPasswordLength = 8;     // the game server refuses shorter ones (its --min-password-length)
  engine::Color neutralColor;    // answer elements that belong to no player
  std::string countriesAssetName;
  std::vector<std::string> prioritizedCountryIds;
  // Hosts besides the descriptor's own that its "api_url" may name
  // (optional; none by default).
  std::vector<std::string> trustedApiHosts;

  void UseServer(const std::string& base);

  static std::optional<AppConfig> Parse(const std::string& text, const std::string& fileName, std::string* error);
  static std::optional<AppConfig> LoadFile(const std::string& path, std::string* error);
};

}  // namespace spl
