// clip.h — a decoded sound, ready for the mixer.
//
// A clip holds its whole sound as 32-bit float stereo at the mixer rate
// (48 kHz), decoded once when it is loaded: mp3, ogg/vorbis, wav, flac and the
// other formats of libsndfile. Mono sources play on both channels; sources
// with more than two channels keep their first two. Other rates are converted
// at load time (see resample.h), so mixing is a plain copy.
//
//   ClipLoad r = Clip::Load("data/voice/hallo.mp3", "Voice/Hallo");
//   if (!r) { Log::Error(r.error); return; }
//   source.SetClip(r.clip);
//
// Clips are immutable and shared (`ClipPtr`): a source that plays one keeps it
// alive, so a clip can be dropped by its owner while it is still sounding.
//
// Bad input: a missing, unreadable, broken or empty file (no frames) fails
// with a message naming the file or the clip; it never crashes.
//
// Lengths: `Length()` is `Frames() / kMixerRate` — the exact time the clip
// occupies in the mix, which is what back-to-back scheduling adds up.
// `SourceFrames()` and `SourceRate()` describe the file as decoded (mp3 files
// from lame carry a gapless tag, so they decode to exactly the frames of the
// WAV they were made from).
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

inline constexpr int kMixerRate = 48000;
inline constexpr int kMixerChannels = 2;

class Clip;
using ClipPtr = std::shared_ptr<const Clip>;

// The outcome of loading a clip: `clip` on success, else `error`.
struct ClipLoad {
  ClipPtr clip;
  std::string error;
  explicit operator bool() const { return clip != nullptr; }
};

class Clip {
 public:
  // Decodes the file at `path`. `name` is what the clip is called in traces
  // and messages (its address); empty means the file name.
  static ClipLoad Load(const std::filesystem::path& path, std::string name = {});
  // Decodes an encoded file held in memory (an mp3 taken out of a bundle).
  // The bytes are not kept.
  static ClipLoad FromMemory(std::span<const std::uint8_t> bytes, std::string name);
  // Builds a clip from raw interleaved samples (1 or more channels, any
  // rate > 0): generated sounds, tests.
  static ClipLoad FromSamples(std::span<const float> interleaved, int channels, int sampleRate,
                              std::string name);

  const std::string& Name() const { return name_; }
  // Frames at the mixer rate, and the length they take in seconds.
  std::int64_t Frames() const { return frames_; }
  double Length() const { return static_cast<double>(frames_) / kMixerRate; }
  // Stereo interleaved samples, 2 * Frames() of them.
  const float* Samples() const { return samples_.data(); }
  std::span<const float> SampleSpan() const { return samples_; }

  // The decoded source before conversion.
  std::int64_t SourceFrames() const { return sourceFrames_; }
  int SourceRate() const { return sourceRate_; }
  int SourceChannels() const { return sourceChannels_; }

 private:
  Clip() = default;
  std::string name_;
  std::vector<float> samples_;
  std::int64_t frames_ = 0;
  std::int64_t sourceFrames_ = 0;
  int sourceRate_ = 0;
  int sourceChannels_ = 0;
};

}  // namespace engine
