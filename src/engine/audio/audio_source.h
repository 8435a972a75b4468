// audio_source.h — something that plays clips: a voice line, the music, a click.
//
// A source is made from a template (clip, volume, loop, mixer group) and plays
// into one group of an AudioEngine (the current one unless given). Screens own
// their sources and may destroy them at any moment, even while they sound: the
// mixer lets go of them safely (see mixer.h).
//
//   AudioSource voice({.clip = hallo, .group = "Voice"});
//   voice.PlayScheduled(audio.DspTime() + 0.5);   // exactly 24000 frames on
//
// Playback
// - `Play()` starts the source's clip at the next frame the mixer renders,
//   replacing what Play/PlayScheduled started before (that stops at once).
// - `PlayScheduled(t)` does the same but starts exactly at audio-clock time t
//   (frame round(t * 48000)); the source is silent until then and counts as
//   playing. A time in the past starts at once, from the beginning.
// - `SetScheduledEndTime(t)` stops the current playback at time t.
// - `PlayOneShot(clip, scale)` plays a clip once beside everything else on the
//   source: one-shots never cut each other off, nor the main playback, and
//   never loop. They follow the source's volume (times `scale`) and group.
// - `Stop()` ends everything on the source, one-shots included.
// - `SetLoop(true)` makes the main playback start over at its end (live).
// - `SetVolume(v)` (0..1, clamped) ramps over 10 ms while sounding, so a tween
//   may set it every frame.
// - `IsPlaying()` is true from a Play/PlayScheduled/PlayOneShot until all of
//   the source's sounds have ended or Stop; `Time()` is the position in the
//   main playback, 0 when there is none.
// Without a clip (or without an engine) the playback calls do nothing.
//
// Trace: `PlayScheduled` emits `audio.clip` with `seq` (the caller's sequence
// id or null), `address` (the clip's name), `start` (audio clock) and
// `length` (seconds).
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/audio/audio_engine.h"
#include "engine/audio/clip.h"

namespace engine {

namespace detail {
struct SourceState;
}

struct AudioSourceTemplate {
  ClipPtr clip;
  float volume = 1;
  bool loop = false;
  std::string group = "Master";  // unknown names play into "Master"
};

class AudioSource {
 public:
  explicit AudioSource(const AudioSourceTemplate& from = {},
                       AudioEngine* engine = AudioEngine::Current());
  ~AudioSource();
  AudioSource(const AudioSource&) = delete;
  AudioSource& operator=(const AudioSource&) = delete;

  // The clip that Play and PlayScheduled start (what sounds now plays on).
  void SetClip(ClipPtr clip) { clip_ = std::move(clip); }
  const ClipPtr& GetClip() const { return clip_; }

  void SetVolume(float volume);
  float Volume() const { return volume_; }
  void SetLoop(bool loop);
  bool Loop() const { return loop_; }
  // Moves the source to another group; false (unchanged) if unknown.
  bool SetGroup(const std::string& group);
  const std::string& Group() const { return group_; }

  void Play();
  void PlayScheduled(double dspTime, std::optional<std::int64_t> sequence = std::nullopt);
  void SetScheduledEndTime(double dspTime);
  void PlayOneShot(const ClipPtr& clip, float volumeScale = 1);
  void Stop();

  bool IsPlaying() const;
  // Position in the main playback in seconds / in frames (48 kHz).
  double Time() const { return static_cast<double>(TimeSamples()) / kMixerRate; }
  std::int64_t TimeSamples() const;
  // Moves the main playback to `seconds` into its clip (no effect without one).
  void SetTime(double seconds);

 private:
  std::shared_ptr<detail::Mixer> Live() const { return mixer_.lock(); }
  void SendPlayState(int type, ClipPtr clip, std::int64_t frame, float value, bool playing);

  std::weak_ptr<detail::Mixer> mixer_;
  AudioEngine* engine_ = nullptr;  // valid while mixer_ is
  detail::SourceState* state_ = nullptr;
  ClipPtr clip_;
  float volume_ = 1;
  bool loop_ = false;
  std::string group_;
  // Play/stop commands carry a serial; until the mixer has applied the last
  // one, IsPlaying and Time answer from what that command will do.
  std::uint32_t sentSerial_ = 0;
  bool predictedPlaying_ = false;
  bool pendingRewinds_ = false;  // the pending command restarts or stops the main playback
};

}  // namespace engine
