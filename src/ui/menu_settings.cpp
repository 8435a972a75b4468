#include "ui/menu_settings.h"

#include <nlohmann/json.hpp>

#include "app/shared/config_reader.h"
#include "engine/device/url_opener.h"

namespace spl {
namespace {
MenuSettings& Installed() {
  static MenuSettings settings;
  return settings;
}
}  // namespace

std::optional<MenuSettings> MenuSettings::Parse(const std::string& text, const std::string& fileName,
                                                std::string* error) {
  const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
  ConfigReader r{fileName, error};
  if (root.is_discarded() || !root.is_object()) {
    r.Fail("menus", "is not a JSON object");
    return std::nullopt;
  }
  MenuSettings s;
  const nlohmann::json* update = r.Member(root, "AppUpdate", "menus", true);
  if (update) s.updateUrl = r.String(*update, "updateUrl", "AppUpdate");
  std::string why;
  if (r.ok && !engine::UrlOpener::IsAllowed(s.updateUrl, &why)) r.Fail("AppUpdate.updateUrl", why);
  if (!r.ok) return std::nullopt;
  return s;
}

std::optional<MenuSettings> MenuSettings::LoadFile(const std::string& path, std::string* error) {
  auto text = ReadConfigText(path, error);
  return text ? Parse(*text, path, error) : std::nullopt;
}

const MenuSettings& MenuSettings::Current() { return Installed(); }
void MenuSettings::Install(MenuSettings settings) { Installed() = std::move(settings); }

}  // namespace spl
