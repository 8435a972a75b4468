/*
 * Ties audio sources to scenes through a Slot shared by all copies of a handle and by the Keeper
 * placed in the scene. Whichever destroys first empties the Slot, and the others then see null.
 */
#include "app/shared/scene_audio_source.h"

#include "engine/anim/tweens.h"

namespace spl {

struct SceneAudioSource::Slot {
  std::unique_ptr<engine::AudioSource> source;
  void Destroy() {
    // Makes repeated calls harmless, such as an early Destroy followed by the scene's unload.
    if (!source) return;
    engine::Tweens::Kill(source.get());
    source.reset();
  }
  ~Slot() { Destroy(); }
};

// Lives in the scene's object list; takes the source down with the scene.
struct SceneAudioSource::Keeper {
  explicit Keeper(std::shared_ptr<Slot> s) : slot(std::move(s)) {}
  ~Keeper() { slot->Destroy(); }
  std::shared_ptr<Slot> slot;
};

SceneAudioSource SceneAudioSource::Create(const engine::AudioSourceTemplate& from, engine::Scene* scene) {
  SceneAudioSource handle;
  handle.slot_ = std::make_shared<Slot>();
  handle.slot_->source = std::make_unique<engine::AudioSource>(from);
  if (scene) scene->Make<Keeper>(handle.slot_);
  return handle;
}

engine::AudioSource* SceneAudioSource::Get() const { return slot_ ? slot_->source.get() : nullptr; }

void SceneAudioSource::Destroy() const {
  if (slot_) slot_->Destroy();
}

}  // namespace spl
