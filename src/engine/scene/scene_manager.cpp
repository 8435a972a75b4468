/*
 * Holds the loaded scenes and carries out requests to load, unload or restart. Load and Unload
 * queue a state shared with the returned handle; the work happens in Update, which takes a restart
 * first, otherwise unloads and then loads, and reports back through that shared state. Apart from
 * Shutdown, scenes are thus created and destroyed at one point of the caller's loop. Everything
 * lives in one static State without locking, so calls belong on one thread.
 */
#include "engine/scene/scene_manager.h"

#include <algorithm>
#include <map>

#include "engine/core/log.h"
#include "engine/core/trace.h"

namespace engine {
namespace {
struct State {
  std::map<std::string, SceneBuilder> builders;
  std::string baseScene;
  std::vector<std::unique_ptr<Scene>> loaded;
  Scene* active = nullptr;
  std::vector<std::shared_ptr<detail::SceneLoadState>> loads;
  std::vector<std::shared_ptr<detail::SceneUnloadState>> unloads;
  std::vector<std::function<void()>> releasers;
  Signal<const std::string&> unloaded;
  bool restart = false;
};
State& S() {
  static State s;
  return s;
}

// Takes the scene off the list before destroying it, so its unload hooks no longer find it through
// At or FindLoaded. The search compares addresses alone, so a second queued unload of the same
// scene finds nothing and returns.
void DestroyScene(Scene* scene) {
  State& s = S();
  auto it = std::find_if(s.loaded.begin(), s.loaded.end(), [&](const auto& p) { return p.get() == scene; });
  if (it == s.loaded.end()) return;
  std::unique_ptr<Scene> owned = std::move(*it);
  s.loaded.erase(it);
  if (s.active == scene) s.active = nullptr;
  // Copied because the trace and the signal need the name after the scene is gone.
  const std::string name = owned->Name();
  owned.reset();
  Trace::Emit("scene.unload", {{"scene", name}});
  s.unloaded.Emit(name);
}

// Load has already checked the name and builders are not removed, so the lookup is used untested.
// The scene joins the list before its builder runs, so the builder can find it there; it does not
// become active here.
void Build(detail::SceneLoadState& load) {
  State& s = S();
  auto it = s.builders.find(load.name);
  auto scene = std::make_unique<Scene>(load.name);
  Scene* raw = scene.get();
  s.loaded.push_back(std::move(scene));
  load.scene = raw;
  it->second(*raw);
  load.progress = 1;
  load.done = true;
}
}  // namespace

// Letting go of an unfinished load cancels it, as the destructor does; Update then skips it.
SceneLoad& SceneLoad::operator=(SceneLoad&& o) noexcept {
  if (this != &o) {
    if (state_ && !state_->done) state_->cancelled = true;
    state_ = std::move(o.state_);
  }
  return *this;
}

SceneLoad::~SceneLoad() {
  if (state_ && !state_->done) state_->cancelled = true;
}

void SceneManager::Register(const std::string& name, SceneBuilder builder) { S().builders[name] = std::move(builder); }
bool SceneManager::IsRegistered(const std::string& name) { return S().builders.count(name) != 0; }
std::vector<std::string> SceneManager::RegisteredNames() {
  std::vector<std::string> names;
  for (const auto& [n, b] : S().builders) names.push_back(n);
  return names;
}
void SceneManager::SetBaseScene(const std::string& name) { S().baseScene = name; }

SceneLoad SceneManager::Load(const std::string& name, SceneLoadInfo info) {
  auto state = std::make_shared<detail::SceneLoadState>();
  state->name = name;
  state->info = info;
  Trace::Emit("scene.load", {{"scene", name}, {"forwards", info.forwards}, {"overlay", info.overlay}});
  if (!IsRegistered(name)) {
    Log::Error("no scene is registered under the name \"" + name + "\"");
    Trace::Emit("error", {{"where", "SceneManager"}, {"message", "unknown scene " + name}});
    state->failed = true;
    state->done = true;
    return SceneLoad(state);
  }
  S().loads.push_back(state);
  return SceneLoad(state);
}

// Reads the scene's name, so a non-null pointer must still be valid.
SceneUnload SceneManager::Unload(Scene* scene) {
  auto state = std::make_shared<detail::SceneUnloadState>();
  state->scene = scene;
  if (!scene || !FindLoaded(scene->Name())) state->done = true;
  else S().unloads.push_back(state);
  return SceneUnload(state);
}

Scene* SceneManager::Active() { return S().active; }

// A running task belongs to the scene whose runner is executing it, which need not be the active
// one.
Scene* SceneManager::Current() {
  if (const TaskRunner* runner = TaskRunner::Running())
    for (int i = 0; i < Count(); ++i)
      if (Scene* scene = At(i); scene && &scene->Tasks() == runner) return scene;
  return Active();
}

void SceneManager::SetActive(Scene* scene) {
  State& s = S();
  if (!scene || s.active == scene) {
    s.active = scene;
    return;
  }
  s.active = scene;
  Trace::Emit("scene.active", {{"scene", scene->Name()}});
}

int SceneManager::Count() { return static_cast<int>(S().loaded.size()); }

Scene* SceneManager::At(int index) {
  auto& l = S().loaded;
  return index >= 0 && index < static_cast<int>(l.size()) ? l[static_cast<std::size_t>(index)].get() : nullptr;
}

Scene* SceneManager::FindLoaded(const std::string& name) {
  for (auto& s : S().loaded)
    if (s->Name() == name) return s.get();
  return nullptr;
}

void SceneManager::AddAssetReleaser(std::function<void()> release) { S().releasers.push_back(std::move(release)); }

SceneManager::AssetRelease SceneManager::UnloadUnusedAssets() {
  for (auto& r : S().releasers) r();
  return {};
}

void SceneManager::RequestRestart() { S().restart = true; }
bool SceneManager::RestartPending() { return S().restart; }

Signal<const std::string&>& SceneManager::SceneUnloaded() { return S().unloaded; }

void SceneManager::Update() {
  State& s = S();
  if (s.restart) {
    s.restart = false;
    for (auto& l : s.loads) l->cancelled = true;
    s.loads.clear();
    // The loop below destroys their scenes too, so these requests count as finished.
    for (auto& u : s.unloads) u->done = true;
    s.unloads.clear();
    while (!s.loaded.empty()) DestroyScene(s.loaded.back().get());
    if (!s.baseScene.empty()) {
      auto base = Load(s.baseScene, {});
      base.SetAllowActivation(true);
      Build(*s.loads.back());
      s.loads.pop_back();
      SetActive(base.GetScene());
    }
    return;
  }
  // Unloads first: a scene asked to go never runs another frame.
  auto unloads = std::move(s.unloads);
  s.unloads.clear();
  for (auto& u : unloads) {
    DestroyScene(u->scene);
    u->done = true;
  }
  // Emptied first, so a load requested by a builder during this pass waits for the next Update
  // instead of changing the list being walked.
  auto loads = std::move(s.loads);
  s.loads.clear();
  for (auto& l : loads) {
    if (l->cancelled) continue;
    // A new load takes at least two passes: one raises progress to 0.9, a later one builds, once
    // activation is allowed.
    if (l->progress < 0.9f) {
      l->progress = 0.9f;  // everything but the activation is ready
      s.loads.push_back(l);
    } else if (l->allowActivation) {
      Build(*l);
    } else {
      s.loads.push_back(l);
    }
  }
}

// A load parked at 0.9 without permission to activate does not count, as Update could not advance
// it.
bool SceneManager::HasPendingWork() {
  const State& s = S();
  if (s.restart || !s.unloads.empty()) return true;
  return std::any_of(s.loads.begin(), s.loads.end(), [](const auto& l) {
    return !l->cancelled && (l->progress < 0.9f || l->allowActivation);
  });
}

// Builders, base scene and releasers stay registered.
void SceneManager::Shutdown() {
  State& s = S();
  for (auto& l : s.loads) l->cancelled = true;
  s.loads.clear();
  s.unloads.clear();
  while (!s.loaded.empty()) DestroyScene(s.loaded.back().get());
  s.restart = false;
}

}  // namespace engine
