/*
 * Animates the volume of audio sources. Both named fades go through FadeTo, which tags its tween
 * with the source and VOLUME, so that the next fade or Restart can find and cancel it.
 */
#include "app/shared/audio_fades.h"

namespace spl {

engine::Tween AudioFades::FadeTo(engine::AudioSource& source, float volume, double duration) {
  engine::Tweens::KillProperty(&source, VOLUME);
  engine::AudioSource* s = &source;
  return engine::Tweens::To([s] { return s->Volume(); }, [s](float v) { s->SetVolume(v); }, volume, duration)
      .SetEase(engine::Ease::Linear)
      .SetTarget(s, VOLUME);
}

engine::Tween AudioFades::FadeIn(engine::AudioSource& source) { return FadeTo(source, 1.0f); }

engine::Tween AudioFades::FadeOut(engine::AudioSource& source) { return FadeTo(source, 0.0f); }

void AudioFades::Restart(engine::AudioSource& source) {
  // A fade still running would overwrite the volume set below.
  engine::Tweens::KillProperty(&source, VOLUME);
  source.SetVolume(1.0f);
  source.Play();
}

double AudioFades::Length(const engine::AudioSource& source) {
  const engine::ClipPtr& clip = source.GetClip();
  return clip ? clip->Length() : 0.0;
}

}  // namespace spl
