// stub_screens.h — stand-ins for screens that this build does not have yet,
// so that a test can follow a switch to them. A name that is registered
// already (the real screen) is left alone.
#pragma once
#include <string>

#include "engine/runtime/scene_canvas.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui.h"

namespace testsupport {

inline void RegisterStubScreen(const std::string& name) {
  if (engine::SceneManager::IsRegistered(name)) return;
  engine::SceneManager::Register(name, [name](engine::Scene& scene) {
    engine::ui::Label(engine::CreateSceneCanvas(scene, name), "Name", name);
  });
}

}  // namespace testsupport
