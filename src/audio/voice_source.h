// voice_source.h — a voice clip on an audio source of a screen.
//
//   SceneAudioSource voice = co_await LoadVoiceSource(clip, scene);
//   if (voice) AudioFades::Restart(*voice);
//
// Loads the clip and makes a source for it from the voice template
// (`AudioManager::moderationSourcePrefab`, group "Voice"), owned by `scene`,
// so the source dies with the screen. An empty reference or a clip that fails
// to load gives an empty handle (the loader has logged why).
#pragma once
#include "app/shared/scene_audio_source.h"
#include "engine/assets/asset_reference.h"
#include "engine/core/task.h"
#include "engine/scene/scene.h"

namespace spl {

engine::Task<SceneAudioSource> LoadVoiceSource(engine::ClipReference clip, engine::Scene& scene);

}  // namespace spl
