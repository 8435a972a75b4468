/*
 * Maps scene names to builder functions in one process-wide table; Build looks a name up and runs
 * its builder, and a later Register under the same name replaces the earlier builder.
 */
#include "engine/runtime/scene_builders.h"

#include <map>

namespace engine {
namespace {
// Created on first use, so a Register call from another file's static initializer finds it ready.
std::map<std::string, SceneBuilders::Builder>& Registry() {
  static std::map<std::string, SceneBuilders::Builder> r;
  return r;
}
}  // namespace

void SceneBuilders::Register(const std::string& name, Builder builder) { Registry()[name] = std::move(builder); }

bool SceneBuilders::Has(const std::string& name) { return Registry().count(name) > 0; }

std::vector<std::string> SceneBuilders::Names() {
  std::vector<std::string> names;
  for (const auto& [name, builder] : Registry()) names.push_back(name);
  return names;
}

std::unique_ptr<BuiltScene> SceneBuilders::Build(const std::string& name, Runtime& runtime, std::string* error) {
  auto it = Registry().find(name);
  if (it == Registry().end()) {
    if (error) {
      *error = "unknown scene \"" + name + "\"; known scenes:";
      for (const auto& n : Names()) *error += " " + n;
    }
    return nullptr;
  }
  return it->second(runtime);
}

}  // namespace engine
