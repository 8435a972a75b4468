/*
 * Sorts bundle objects into kinds by name and reads sprite atlas sidecars. KindOfObjectName tries
 * specific endings before general ones, and ParseAtlasSidecar turns JSON into sprite rectangles
 * plus the path of their picture. Parsing works on local values and stops at the first problem
 * with an error naming the sidecar, so the caller's list changes only on full success.
 */
#include "engine/bundle/bundle_object.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <set>

namespace engine {
namespace {

// `end` must be given in lower case, because just the letters of `s` are folded.
bool EndsWithNoCase(std::string_view s, std::string_view end) {
  if (s.size() < end.size()) return false;
  s = s.substr(s.size() - end.size());
  for (std::size_t i = 0; i < end.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != end[i]) return false;
  }
  return true;
}

std::string_view FileName(std::string_view path) {
  const auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// An int member of `j`; false when missing, not an integer or out of range.
bool IntMember(const nlohmann::json& j, const char* key, int& out) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_number_integer()) return false;
  // An unsigned value too large for long long turns negative here and fails the range check, so
  // 2147483647 is the largest accepted number where int has 32 bits.
  const auto v = it->get<long long>();
  if (v < 0 || v > std::numeric_limits<int>::max()) return false;
  out = static_cast<int>(v);
  return true;
}

}  // namespace

BundleObjectKind KindOfObjectName(std::string_view name) {
  // These two tests must come before the ".json" one, or "Menu.atlas.json" would be classed as
  // Text.
  if (EndsWithNoCase(name, ".atlas.json")) return BundleObjectKind::AtlasLayout;
  if (EndsWithNoCase(name, ".map.json")) return BundleObjectKind::MapLayout;
  for (auto end : {".db", ".csv", ".txt", ".json"})
    if (EndsWithNoCase(name, end)) return BundleObjectKind::Text;
  for (auto end : {".png", ".jpg", ".jpeg"})
    if (EndsWithNoCase(name, end)) return BundleObjectKind::Picture;
  for (auto end : {".mp3", ".ogg", ".wav"})
    if (EndsWithNoCase(name, end)) return BundleObjectKind::Audio;
  // Unlike the endings, this compares the whole last path segment, and case matters.
  if (FileName(name) == "AssetBundleManifest") return BundleObjectKind::Manifest;
  return BundleObjectKind::Other;
}

const char* KindName(BundleObjectKind kind) {
  switch (kind) {
    case BundleObjectKind::Text: return "text";
    case BundleObjectKind::Picture: return "picture";
    case BundleObjectKind::AtlasLayout: return "sprite atlas";
    case BundleObjectKind::Audio: return "audio";
    case BundleObjectKind::MapLayout: return "map layout";
    case BundleObjectKind::Manifest: return "manifest";
    case BundleObjectKind::Other: return "other";
  }
  // Reached by a value outside the enum; the switch has no default, which lets compilers warn
  // about a kind left out.
  return "other";
}

// The pointer goes into `sprites`, so it is good until that vector changes or is destroyed.
const AtlasSprite* AtlasLayout::Find(std::string_view spriteName) const {
  for (const auto& s : sprites)
    if (s.name == spriteName) return &s;
  return nullptr;
}

IoResult<std::string> ParseAtlasSidecar(std::string_view sidecarName, std::string_view json,
                                        std::vector<AtlasSprite>& sprites) {
  const std::string where = "sprite atlas " + std::string(sidecarName) + ": ";
  // With exceptions turned off, bad JSON comes back as a discarded value.
  const auto doc = nlohmann::json::parse(json, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return IoError{where + "not a JSON object"};

  // The picture: named in the sidecar, relative to its folder, or implied.
  const auto slash = sidecarName.rfind('/');
  const std::string folder(slash == std::string_view::npos ? "" : sidecarName.substr(0, slash + 1));
  std::string picture;
  if (auto it = doc.find("picture"); it != doc.end()) {
    if (!it->is_string() || it->get_ref<const std::string&>().empty())
      return IoError{where + "\"picture\" must be a file name"};
    picture = folder + it->get<std::string>();
  } else {
    // `sidecarName` must end in ".atlas.json": its last 11 characters are cut whatever they are.
    // "UI/Button.atlas.json" gives "UI/Button.png", with the folder already included.
    std::string base(sidecarName.substr(0, sidecarName.size() - std::string_view(".atlas.json").size()));
    picture = base + ".png";
  }

  auto list = doc.find("sprites");
  if (list == doc.end() || !list->is_array()) return IoError{where + "\"sprites\" must be a list"};
  std::vector<AtlasSprite> out;
  std::set<std::string> seen;
  for (std::size_t i = 0; i < list->size(); ++i) {
    const auto& s = (*list)[i];
    const std::string at = where + "sprite " + std::to_string(i) + ": ";
    if (!s.is_object()) return IoError{at + "not an object"};
    AtlasSprite sprite;
    auto name = s.find("name");
    if (name == s.end() || !name->is_string() || name->get_ref<const std::string&>().empty())
      return IoError{at + "\"name\" missing"};
    sprite.name = name->get<std::string>();
    if (!IntMember(s, "x", sprite.x) || !IntMember(s, "y", sprite.y) || !IntMember(s, "w", sprite.width) ||
        !IntMember(s, "h", sprite.height) || sprite.width == 0 || sprite.height == 0)
      return IoError{at + "\"x\", \"y\", \"w\", \"h\" must be integers >= 0 (w, h > 0)"};
    // A sprite without "border" keeps the four zeros set by the struct.
    if (auto b = s.find("border"); b != s.end()) {
      if (!b->is_array() || b->size() != 4) return IoError{at + "\"border\" must be 4 integers"};
      for (std::size_t k = 0; k < 4; ++k) {
        const auto& v = (*b)[k];
        if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > std::numeric_limits<int>::max())
          return IoError{at + "\"border\" must be 4 integers >= 0"};
        sprite.border[k] = static_cast<int>(v.get<long long>());
      }
    }
    // The set stores its own copy of the name, so the sprite can be moved on the next line.
    if (!seen.insert(sprite.name).second) return IoError{at + "duplicate name \"" + sprite.name + "\""};
    out.push_back(std::move(sprite));
  }
  // Replaces what the caller's vector held rather than adding to it.
  sprites = std::move(out);
  return picture;
}

}  // namespace engine
