#include "audio/audio_sequence.h"

#include <algorithm>

#include "app/audio_fades.h"
#include "audio/audio_manager.h"
#include "engine/audio/audio_engine.h"
#include "game/game_state.h"

namespace spl {
namespace {
std::int64_t NextSequenceId() {
  static std::int64_t last = 0;
  return ++last;
}

engine::AudioSourceTemplate VoiceTemplate() {
  if (const AudioManager* m = AudioManager::Instance()) return m->moderationSourcePrefab;
  return {.group = AudioManager::VOICE_GROUP};
}
}  // namespace

AudioSequence::AudioSequence() : id_(NextSequenceId()) {}

void AudioSequence::Add(engine::ClipPtr clip) {
  engine::AudioSourceTemplate from = VoiceTemplate();
  from.clip = clip;
  sources_.push_back(SceneAudioSource::Create(from));
  clips_.push_back(std::move(clip));
}

engine::Task<> AudioSequence::Add(engine::ClipReference assetReference) {
  if (!assetReference.RuntimeKeyIsValid()) co_return;
  if (assetReference.OperationHandle().IsValid()) {
    Add(assetReference.Asset());
    co_return;
  }
  auto op = co_await assetReference.LoadAsync();
  if (op.Succeeded()) Add(op.Result());
}

void AudioSequence::Play(double delay) { Play(delay, 0, static_cast<int>(clips_.size())); }

void AudioSequence::Play(double delay, int startIndex, int endIndex) {
  engine::AudioEngine* audio = engine::AudioEngine::Current();
  if (!audio) return;
  double t = audio->DspTime() + std::max(delay, 0.0);
  const int end = std::min(endIndex, static_cast<int>(clips_.size()));
  for (int i = std::max(startIndex, 0); i < end; ++i) {
    const engine::ClipPtr& clip = clips_[static_cast<std::size_t>(i)];
    engine::AudioSource* source = sources_[static_cast<std::size_t>(i)].Get();
    if (!clip || !source) continue;
    engine::Tweens::KillProperty(source, AudioFades::VOLUME);
    source->SetVolume(1.0f);
    source->PlayScheduled(t, id_);
    t += clip->Length() + SPACING;
  }
}

double AudioSequence::Length() const {
  double length = 0;
  for (const engine::ClipPtr& clip : clips_)
    if (clip) length += clip->Length();
  if (!clips_.empty()) length += SPACING * static_cast<double>(clips_.size() - 1);
  return length;
}

engine::Sequence AudioSequence::FadeIn() {
  engine::Sequence all = engine::Tweens::NewSequence();
  for (const SceneAudioSource& s : sources_)
    if (engine::AudioSource* source = s.Get()) all.Join(AudioFades::FadeIn(*source));
  return all;
}

engine::Sequence AudioSequence::FadeOut(bool destroyAudioSources) {
  engine::Sequence all = engine::Tweens::NewSequence();
  for (const SceneAudioSource& s : sources_) {
    engine::AudioSource* source = s.Get();
    if (!source) continue;
    engine::Tween fade = AudioFades::FadeOut(*source);
    if (destroyAudioSources) fade.OnComplete([s] { s.Destroy(); });
    all.Join(fade);
  }
  return all;
}

}  // namespace spl
