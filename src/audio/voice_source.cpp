/*
 * The audio manager is looked up only after the load has been awaited. Without one, a bare source
 * in the voice group takes the template's place.
 */
#include "audio/voice_source.h"

#include "audio/audio_manager.h"

namespace spl {

engine::Task<SceneAudioSource> LoadVoiceSource(engine::ClipReference clip, engine::Scene& scene) {
  if (!clip.RuntimeKeyIsValid()) co_return SceneAudioSource();
  auto op = co_await clip.LoadAsync();
  if (!op.Succeeded()) co_return SceneAudioSource();
  engine::AudioSourceTemplate from{.group = AudioManager::VOICE_GROUP};
  if (const AudioManager* audio = AudioManager::Instance()) from = audio->moderationSourcePrefab;
  from.clip = op.Result();
  co_return SceneAudioSource::Create(from, &scene);
}

}  // namespace spl
