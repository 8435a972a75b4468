#include "ui/widget_screens.h"

#include "app/scene_names.h"
#include "engine/scene/scene_manager.h"
#include "ui/widget_gallery.h"
#include "ui/widgets/widget_settings.h"

namespace spl {

bool RegisterWidgetScreens(const std::string& configFolder, std::string* error) {
  auto settings = WidgetSettings::LoadFile(configFolder + "/widgets.json", error);
  if (!settings) return false;
  WidgetSettings::Install(std::move(*settings));
  engine::SceneManager::Register(scenes::WidgetGallery,
                                 [](engine::Scene& scene) { scene.Make<WidgetGallery>(scene); });
  return true;
}

}  // namespace spl
