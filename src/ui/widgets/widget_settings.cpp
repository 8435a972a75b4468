/*
 * Turns JSON text into a settings value and keeps one installed copy for the program. LoadFile
 * reads the text and hands it to Parse, with the path as the name used in messages. Neither
 * installs its result; the caller passes it to Install.
 */
#include "ui/widgets/widget_settings.h"

#include <nlohmann/json.hpp>

#include "app/shared/config_reader.h"
#include "engine/storage/file_io.h"

namespace spl {
namespace {
WidgetSettings& Installed() {
  static WidgetSettings settings;
  return settings;
}
}  // namespace

std::optional<WidgetSettings> WidgetSettings::Parse(const std::string& text, const std::string& fileName,
                                                    std::string* error) {
  // The last argument turns exceptions off, so a syntax error comes back as a discarded value and
  // is reported below.
  const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
  ConfigReader r{fileName, error};
  if (root.is_discarded() || !root.is_object()) {
    r.Fail("widgets", "is not a JSON object");
    return std::nullopt;
  }
  WidgetSettings s;
  if (const nlohmann::json* toggle = r.Member(root, "CustomToggle", "widgets", true)) {
    CustomToggleSettings& t = s.customToggle;
    // The knob moves inside a track 170 units wide.
    t.handleXOff = static_cast<float>(r.Float(*toggle, "handleXOff", "CustomToggle", -85, 85));
    t.handleXOn = static_cast<float>(r.Float(*toggle, "handleXOn", "CustomToggle", -85, 85));
    t.colorOff = r.Color(*toggle, "colorOff", "CustomToggle");
    t.colorOn = r.Color(*toggle, "colorOn", "CustomToggle");
    t.knobOff = r.Color(*toggle, "knobOff", "CustomToggle");
    t.knobOn = r.Color(*toggle, "knobOn", "CustomToggle");
  }
  // Checked once after all reads, so a partly filled result is never returned.
  if (!r.ok) return std::nullopt;
  return s;
}

std::optional<WidgetSettings> WidgetSettings::LoadFile(const std::string& path, std::string* error) {
  auto text = engine::ReadWholeFile(path);
  if (!text) {
    if (error) *error = path + ": cannot be read";
    return std::nullopt;
  }
  return Parse(text.Value(), path, error);
}

// Refers to the one shared object, which Install overwrites in place: a reference taken earlier
// shows the new values.
const WidgetSettings& WidgetSettings::Current() { return Installed(); }
void WidgetSettings::Install(WidgetSettings settings) { Installed() = std::move(settings); }

}  // namespace spl
