// audio_fades.h — the standard volume animations of audio sources.
//
//   AudioFades::FadeOut(*voice);               // 0.25 s, linear, to silence
//   co_await AudioFades::FadeIn(*voice);       // and back to full volume
//   AudioFades::Restart(*music);               // volume 1, from the start
//
// Every fade is linear, 0.25 s long, and first cancels any volume animation
// of the same source that is still running, so the newest fade wins. The
// fades target the source (`Tweens::Kill(&source)` ends them): whoever
// destroys a faded source must kill its animations first.
// `SceneAudioSource` (scene_audio_source.h) does that for every source it
// destroys; long-lived owners do it in their destructors.
#pragma once
#include "engine/anim/tweens.h"
#include "engine/audio/audio_source.h"

namespace spl {

class AudioFades {
 public:
  // The property id of a source's volume in the animation service.
  static constexpr int VOLUME = 1;
  static constexpr double DURATION = 0.25;

  // Fades the volume to 1 / to 0; returns the animation.
  static engine::Tween FadeIn(engine::AudioSource& source);
  static engine::Tween FadeOut(engine::AudioSource& source);
  // Fades the volume to `volume` over `duration` seconds, linearly.
  static engine::Tween FadeTo(engine::AudioSource& source, float volume, double duration = DURATION);
  // Cancels the volume animations, sets volume 1 and plays from the start.
  static void Restart(engine::AudioSource& source);
  // Length in seconds of the source's clip, 0 without a clip.
  static double Length(const engine::AudioSource& source);
};

}  // namespace spl
