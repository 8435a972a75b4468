// scene_audio_source.h — an audio source that belongs to a scene.
//
// Screens make their sources through here so that the sources die with the
// screen: the source is owned by the scene that is given (by default the
// scene whose task makes it, else the active scene) and destroyed when that
// scene unloads. The handle is a weak
// view that anyone may keep (a sequence, a task, a singleton): once the
// source is gone, `Get()` is null and the handle does nothing.
//
//   SceneAudioSource voice = SceneAudioSource::Create({.clip = hello, .group = "Voice"});
//   if (voice) voice->PlayScheduled(audio.DspTime() + 0.5);
//   voice.Destroy();   // early, while the scene stays
//
// Destroying a source (early, or with its scene) first kills its
// animations (the volume fades of audio_fades.h, which target the source),
// so no fade ever touches a dead source. Without a scene (`scene` null) the
// handles own the source: it dies with the last handle or with `Destroy`.
#pragma once
#include <memory>

#include "engine/audio/audio_source.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"

namespace spl {

class SceneAudioSource {
 public:
  SceneAudioSource() = default;

  // A new source made from `from`, owned by `scene` (by default the scene
  // whose task makes it: a source made by a screen's start task before the
  // screen is active must not outlive the screen in the base scene).
  static SceneAudioSource Create(const engine::AudioSourceTemplate& from,
                                 engine::Scene* scene = engine::SceneManager::Current());

  // The source, or null once it has been destroyed (or for an empty handle).
  engine::AudioSource* Get() const;
  engine::AudioSource* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }

  // Stops and destroys the source now; every handle then sees null.
  void Destroy() const;

  bool operator==(const SceneAudioSource& o) const { return slot_ == o.slot_; }

 private:
  struct Slot;
  struct Keeper;
  std::shared_ptr<Slot> slot_;
};

}  // namespace spl
