// config_reader.h — reads the JSON configuration files of data/config/.
//
// Each accessor reads one member of an object and, on a problem, records
// the first message as "<file>: <field path>: <problem>" and marks the read
// as failed; later accessors keep going so that callers can read straight
// through and check `ok` once.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/math.h"

namespace spl {

// The text of a configuration file; "<path>: cannot be read" when it cannot.
std::optional<std::string> ReadConfigText(const std::string& path, std::string* error);
// The same parsed as JSON; "<path>: is not valid JSON" when it is not.
std::optional<nlohmann::json> ReadConfigFile(const std::string& path, std::string* error);

struct ConfigReader {
  using json = nlohmann::json;
  const std::string& file;
  std::string* error;
  bool ok = true;

  bool Fail(const std::string& field, const std::string& problem);
  const json* Member(const json& obj, const std::string& key, const std::string& path, bool required);
  std::string String(const json& obj, const std::string& key, const std::string& path, bool required = true);
  int Int(const json& obj, const std::string& key, const std::string& path, int min, int max);
  double Float(const json& obj, const std::string& key, const std::string& path, double min, double max);
  bool Bool(const json& obj, const std::string& key, const std::string& path);
  std::vector<std::string> Strings(const json& obj, const std::string& key, const std::string& path);
  // "#RRGGBB" or "#RRGGBBAA".
  engine::Color Color(const json& obj, const std::string& key, const std::string& path);
};

}  // namespace spl
