// scene_builders.h — named builders of screens, until the scene manager
// takes over: `--scene NAME` builds the screen registered under NAME.
//
// A builder lays out its nodes (usually on a canvas of the runtime) and
// returns an object that owns them and whatever runs for them (tasks, frame
// updates); dropping it ends the screen.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Runtime;

struct BuiltScene {
  virtual ~BuiltScene() = default;
};

class SceneBuilders {
 public:
  using Builder = std::function<std::unique_ptr<BuiltScene>(Runtime&)>;
  // Registers (or replaces) the builder of `name`.
  static void Register(const std::string& name, Builder builder);
  static bool Has(const std::string& name);
  // Registered names, sorted.
  static std::vector<std::string> Names();
  // Builds `name`; nullptr and a message naming the known scenes when there
  // is no such scene.
  static std::unique_ptr<BuiltScene> Build(const std::string& name, Runtime& runtime, std::string* error);
};

}  // namespace engine
