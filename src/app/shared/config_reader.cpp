/*
 * Loads configuration text, parses it and reads typed members with validation. The accessors fetch
 * through Member and report through Fail, which share the ok flag and the error text. A bad member
 * therefore yields a fallback value while the reader keeps the reason for the first failure.
 * Nothing here sets ok back to true, so one reader stands for one pass over one file.
 */
#include "app/shared/config_reader.h"

#include "engine/storage/file_io.h"

namespace spl {

std::optional<std::string> ReadConfigText(const std::string& path, std::string* error) {
  auto text = engine::ReadWholeFile(path);
  if (!text) {
    if (error) *error = path + ": cannot be read";
    return std::nullopt;
  }
  return std::move(text).Value();
}

std::optional<nlohmann::json> ReadConfigFile(const std::string& path, std::string* error) {
  auto text = ReadConfigText(path, error);
  if (!text) return std::nullopt;
  // The last argument turns exceptions off; a syntax error then gives a discarded value, which is
  // tested next.
  nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
  if (j.is_discarded()) {
    if (error) *error = path + ": is not valid JSON";
    return std::nullopt;
  }
  return j;
}

bool ConfigReader::Fail(const std::string& field, const std::string& problem) {
  // Only the first failure finds ok still true, so later ones cannot replace its message.
  if (ok && error) *error = file + ": " + field + ": " + problem;
  ok = false;
  return false;
}

const ConfigReader::json* ConfigReader::Member(const json& obj, const std::string& key, const std::string& path,
                                               bool required) {
  if (!obj.is_object()) {
    Fail(path, "is not an object");
    return nullptr;
  }
  auto it = obj.find(key);
  if (it == obj.end()) {
    // A missing optional member also returns null but leaves ok alone, so null by itself does not
    // mean failure.
    if (required) Fail(path + "." + key, "is missing");
    return nullptr;
  }
  return &*it;
}

std::string ConfigReader::String(const json& obj, const std::string& key, const std::string& path, bool required) {
  const json* v = Member(obj, key, path, required);
  if (!v) return {};
  if (!v->is_string()) return Fail(path + "." + key, "must be a text"), std::string();
  return v->get<std::string>();
}

int ConfigReader::Int(const json& obj, const std::string& key, const std::string& path, int min, int max) {
  const json* v = Member(obj, key, path, true);
  if (!v) return min;
  // A number written as 5.0 is a floating-point value to the parser and is refused here.
  if (!v->is_number_integer()) return Fail(path + "." + key, "must be a whole number"), min;
  // The range is checked before narrowing: 3000000000 is compared as it is, not wrapped into an
  // int. With limits 0 and 100, the value 250 fails and 0 is returned.
  const long long n = v->get<long long>();
  if (n < min || n > max)
    return Fail(path + "." + key, "must lie between " + std::to_string(min) + " and " + std::to_string(max)), min;
  return static_cast<int>(n);
}

double ConfigReader::Float(const json& obj, const std::string& key, const std::string& path, double min, double max) {
  const json* v = Member(obj, key, path, true);
  if (!v) return min;
  if (!v->is_number()) return Fail(path + "." + key, "must be a number"), min;
  const double n = v->get<double>();
  if (n < min || n > max) return Fail(path + "." + key, "is out of range"), min;
  return n;
}

bool ConfigReader::Bool(const json& obj, const std::string& key, const std::string& path) {
  const json* v = Member(obj, key, path, false);
  if (!v) return false;
  // Fail returns false, which doubles as the fallback value.
  if (!v->is_boolean()) return Fail(path + "." + key, "must be true or false");
  return v->get<bool>();
}

std::vector<std::string> ConfigReader::Strings(const json& obj, const std::string& key, const std::string& path) {
  std::vector<std::string> out;
  const json* v = Member(obj, key, path, false);
  if (!v) return out;
  if (!v->is_array()) return Fail(path + "." + key, "must be a list"), out;
  for (std::size_t i = 0; i < v->size(); ++i) {
    if (!(*v)[i].is_string()) {
      Fail(path + "." + key + "[" + std::to_string(i) + "]", "must be a text");
      // Reading stops at the first bad entry; the texts before it are still returned.
      break;
    }
    out.push_back((*v)[i].get<std::string>());
  }
  return out;
}

engine::Color ConfigReader::Color(const json& obj, const std::string& key, const std::string& path) {
  const std::string text = String(obj, key, path);
  // This tests the whole reader, so a failure in an earlier field also gives the default colour
  // here.
  if (!ok) return {};
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') {
    Fail(path + "." + key, "must be a colour like #RRGGBB");
    return {};
  }
  // The fourth channel starts at 1, so a text without an alpha pair is opaque.
  float ch[4] = {1, 1, 1, 1};
  // Pair i sits at positions 1+2i and 2+2i: seven characters give three pairs, nine give four.
  // "#FF8000" becomes 1, 128/255 (about 0.502) and 0.
  for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
    const int hi = hex(text[1 + i * 2]), lo = hex(text[2 + i * 2]);
    if (hi < 0 || lo < 0) {
      Fail(path + "." + key, "must be a colour like #RRGGBB");
      return {};
    }
    ch[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return {ch[0], ch[1], ch[2], ch[3]};
}


}  // namespace spl
