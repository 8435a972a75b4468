// audio_engine.h — the audio service: output, the audio clock, mixer levels.
//
// One engine per process (the app keeps it in its base scene). It mixes every
// AudioSource (audio_source.h) at 48 kHz stereo float and exposes the mixer's
// groups and their levels in decibels.
//
//   AudioEngine audio({.mode = AudioMode::Device});  // falls back to pumped
//   ... every frame, last:  audio.Pump(Time::Now());
//   double now = audio.DspTime();                    // the audio clock
//   audio.SetFloat("MusicVolume", -80);              // music silent
//
// Modes
// - Device: SDL opens the default output; its callback thread mixes, and the
//   audio clock counts the frames the callback has rendered. `Pump` only does
//   the main thread's housekeeping (freeing what the mixer let go of).
// - Pumped: nothing plays; `Pump(seconds)` mixes on the calling thread until
//   exactly round(seconds * 48000) frames have been rendered in total, so the
//   audio clock follows whatever clock the frame loop passes (the virtual game
//   clock in tests and fast runs: runs are then identical to the sample).
//   What was mixed can be captured and written to a WAV file.
// If the device cannot be opened (no sound card, no driver), the engine logs
// one warning line and runs pumped: the app stays silent but its audio clock
// and every source behave as with sound.
//
// The audio clock (`DspTime`) is the number of frames rendered so far divided
// by 48000. Sources schedule on it (AudioSource::PlayScheduled).
//
// Groups and parameters. Every source plays into one group; groups nest (the
// group "Master" is the root). A group's gain is its parent's gain times the
// gains of all parameters bound to it, so independent switches multiply: a
// "MusicEnabled" parameter at -80 keeps the music silent whatever
// "MusicVolume" is set to. Parameters are levels in dB (decibel.h: 0 full,
// -80 silence) and move with a 10 ms ramp so that changes do not click.
// Built in: groups "Master", "Music" and "Sfx"; parameters "MusicVolume"
// (on "Music") and "SfxVolume" (on "Sfx"), both 0 dB.
//
// Threads: call everything from the main thread. See mixer.h for how the
// main thread and the device callback exchange data without locks.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/clip.h"

namespace engine {

namespace detail {
class Mixer;
}

enum class AudioMode { Device, Pumped };

struct AudioSettings {
  AudioMode mode = AudioMode::Device;
  // Device buffer in frames (latency: 1024 frames = 21 ms).
  int deviceBufferFrames = 1024;
};

class AudioEngine {
 public:
  explicit AudioEngine(const AudioSettings& settings = {});
  ~AudioEngine();
  AudioEngine(const AudioEngine&) = delete;
  AudioEngine& operator=(const AudioEngine&) = delete;

  // The engine sources use when none is given: the most recently created one
  // that is still alive, or null.
  static AudioEngine* Current();

  // True when a sound device is open (else the engine is pumped).
  bool HasDevice() const { return device_ != 0; }
  AudioMode Mode() const { return HasDevice() ? AudioMode::Device : AudioMode::Pumped; }

  // Call once per frame. Pumped: mixes up to round(seconds * 48000) frames in
  // total (a time not ahead of the clock mixes nothing). Device: `seconds` is
  // ignored. Both: frees clips and sources the mixer has let go of.
  void Pump(double seconds);

  // The audio clock: seconds and frames of output rendered so far.
  double DspTime() const;
  std::int64_t DspFrames() const;

  // ---- groups and parameters (names are case-sensitive) ----
  // Adds a group under `parent`. False if the name exists, the parent does
  // not, or all 32 groups are taken.
  bool AddGroup(const std::string& name, const std::string& parent = "Master");
  // Adds a parameter that scales `group`, starting at `db`. False if the name
  // exists, the group does not, or all 64 parameters are taken.
  bool AddParameter(const std::string& name, const std::string& group, float db = 0);
  // Sets a parameter in dB (ramped over 10 ms). False for an unknown name.
  bool SetFloat(const std::string& name, float db);
  // The value last set (not the ramp's current point); empty if unknown.
  std::optional<float> GetFloat(const std::string& name) const;
  // Index of a group for sources; -1 if unknown.
  int GroupIndex(const std::string& name) const;

  // ---- capture (pumped mode) ----
  // Starts recording everything mixed from now on (clears an earlier
  // recording). False with a device: its callback must not grow buffers.
  bool StartCapture();
  void StopCapture() { capturing_ = false; }
  bool IsCapturing() const { return capturing_; }
  // The recording: stereo interleaved floats, and the audio-clock frame of
  // its first frame.
  const std::vector<float>& Captured() const { return captured_; }
  std::int64_t CaptureStartFrame() const { return captureStart_; }
  // Writes the recording as a 48 kHz stereo 32-bit float WAV file. False
  // (with a logged error) if the file cannot be written.
  bool WriteCapture(const std::filesystem::path& path) const;

  // For AudioSource.
  const std::shared_ptr<detail::Mixer>& MixerCore() const { return mixer_; }

 private:
  struct ParameterInfo {
    int index;
    int group;
    float db;
  };
  struct GroupInfo {
    int index;
    int parent;
    std::uint64_t mask;
  };
  void DefineGroup(const GroupInfo& g);
  bool OpenDevice(const AudioSettings& settings);
  static void DeviceCallback(void* user, std::uint8_t* stream, int len);

  std::shared_ptr<detail::Mixer> mixer_;
  std::uint32_t device_ = 0;
  bool sdlAudioInit_ = false;
  std::unordered_map<std::string, GroupInfo> groups_;
  std::unordered_map<std::string, ParameterInfo> params_;
  std::vector<float> scratch_;
  bool capturing_ = false;
  std::vector<float> captured_;
  std::int64_t captureStart_ = 0;
};

}  // namespace engine
