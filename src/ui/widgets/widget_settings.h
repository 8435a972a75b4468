// widget_settings.h — what the shared widgets leave to the screens that use
// them (the switch's knob positions and colours). Read from
// data/config/widgets.json at start-up; a bad value stops the start with a
// message that names the file and the field.
#pragma once
#include <optional>
#include <string>

#include "ui/custom_toggle.h"

namespace spl {

struct WidgetSettings {
  // "CustomToggle": the switches of the settings screens.
  CustomToggleSettings customToggle;

  static std::optional<WidgetSettings> Parse(const std::string& text, const std::string& fileName,
                                             std::string* error);
  static std::optional<WidgetSettings> LoadFile(const std::string& path, std::string* error);

  // The settings in force (installed by start-up; defaults before).
  static const WidgetSettings& Current();
  static void Install(WidgetSettings settings);
};

}  // namespace spl
