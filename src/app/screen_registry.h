// screen_registry.h — what every folder's Register...Screens function uses
// to put its screens on the scene manager and its settings in place.
//
//   bool RegisterMenuScreens(const std::string& configFolder, std::string* error) {
//     if (!InstallSettings(MenuSettings::LoadFile(configFolder + "/menus.json", error))) return false;
//     RegisterScreen<Terms>(scenes::Terms);               // controller built with the scene
//     RegisterStartedScreen<Quiz>(scenes::Quiz);          // ... and its Start() run
//     return true;
//   }
#pragma once
#include <optional>
#include <string>
#include <utility>

#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"

namespace spl {

// A screen whose controller `Screen(engine::Scene&)` is built with its scene
// and lives as long.
template <typename Screen>
void RegisterScreen(const std::string& name) {
  engine::SceneManager::Register(name, [](engine::Scene& scene) { scene.Make<Screen>(scene); });
}

// The same, and the controller's start routine (`engine::Task<> Start()`)
// runs on the scene's tasks once it is built.
template <typename Screen>
void RegisterStartedScreen(const std::string& name) {
  engine::SceneManager::Register(name, [](engine::Scene& scene) {
    Screen& screen = scene.Make<Screen>(scene);
    scene.Tasks().Start(screen.Start());
  });
}

// Installs settings just read (`Settings::Install`); false when the reading
// failed (its error is already in the caller's message).
template <typename Settings>
bool InstallSettings(std::optional<Settings> settings) {
  if (!settings) return false;
  Settings::Install(std::move(*settings));
  return true;
}

}  // namespace spl
