/*
 * Installs the widget settings from the config folder and, only if that succeeds, registers the
 * gallery, whose toggles read those settings when built.
 */
#include "ui/widget_screens.h"

#include "app/scene_names.h"
#include "app/screen_registry.h"
#include "ui/widget_gallery.h"
#include "ui/widgets/widget_settings.h"

namespace spl {

bool RegisterWidgetScreens(const std::string& configFolder, std::string* error) {
  if (!InstallSettings(WidgetSettings::LoadFile(configFolder + "/widgets.json", error))) return false;
  RegisterScreen<WidgetGallery>(scenes::WidgetGallery);
  return true;
}

}  // namespace spl
