// menu_settings.h — what the menu screens leave to their scenes: addresses,
// speeds, documents. Read from data/config/menus.json at start-up; a bad
// value stops the start with a message that names the file and the field.
#pragma once
#include <optional>
#include <string>

namespace spl {

struct MenuSettings {
  // "AppUpdate": where the update button leads (the app's store page).
  std::string updateUrl;

  static std::optional<MenuSettings> Parse(const std::string& text, const std::string& fileName, std::string* error);
  static std::optional<MenuSettings> LoadFile(const std::string& path, std::string* error);

  // The settings in force (installed by start-up; defaults before).
  static const MenuSettings& Current();
  static void Install(MenuSettings settings);
};

}  // namespace spl
