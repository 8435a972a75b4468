// clip.h — a decoded sound, ready for the mixer.
//
// A clip is a sound at the mixer rate (48 kHz), decoded when it is loaded:
// mp3, ogg/vorbis, wav, flac and the other formats of libsndfile. Mono plays
// on both channels; sources with more than two channels keep their first two.
// Other rates are converted at load time (see resample.h), so mixing never
// resamples.
//
//   ClipLoad r = Clip::Load("data/voice/hallo.mp3", "Voice/Hallo");
//   if (!r) { Log::Error(r.error); return; }
//   source.SetClip(r.clip);
//
// Storage. A clip keeps 16-bit samples at its own channel count (one or two),
// a quarter of stereo float for a mono voice line. A long clip that is
// already at the mixer rate (music: at least `kStreamSeconds`) keeps only
// its encoded bytes and is decoded while it plays (`Streamed()`; the mixer
// opens a `ClipStream` per voice). Both kinds sound the same: every sample
// the mixer reads has gone through the same 16-bit step, so a streamed clip
// gives exactly the samples a fully decoded one would.
//
// Clips are immutable and shared (`ClipPtr`): a source that plays one keeps it
// alive, so a clip can be dropped by its owner while it is still sounding.
//
// Bad input: a missing, unreadable, broken or empty file (no frames) fails
// with a message naming the file or the clip; it never crashes.
//
// Lengths: `Length()` is `Frames() / kMixerRate` — the exact time the clip
// occupies in the mix, which is what back-to-back scheduling adds up. Frames
// are counted by decoding the whole file once, streamed clips included.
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
// Clips at the mixer rate at least this long are streamed.
inline constexpr double kStreamSeconds = 10;

class Clip;
class ClipStream;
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
  // The bytes are copied only when the clip is streamed.
  static ClipLoad FromMemory(std::span<const std::uint8_t> bytes, std::string name);
  // Builds a clip from raw interleaved samples (1 or more channels, any
  // rate > 0): generated sounds, tests. Never streamed.
  static ClipLoad FromSamples(std::span<const float> interleaved, int channels, int sampleRate,
                              std::string name);

  const std::string& Name() const { return name_; }
  // Frames at the mixer rate, and the length they take in seconds.
  std::int64_t Frames() const { return frames_; }
  double Length() const { return static_cast<double>(frames_) / kMixerRate; }
  // Channels as stored: 1 or 2 (the mixer always hears two).
  int Channels() const { return channels_; }
  // True when only the encoded bytes are kept (see OpenStream).
  bool Streamed() const { return encoded_ != nullptr; }
  // Bytes of sample or encoded data the clip holds.
  std::size_t MemoryBytes() const;

  // Copies frames [first, first + count) as interleaved stereo float into
  // `out` (2 * count floats); returns the frames copied (fewer at the end).
  // Streamed clips copy nothing here: read them through a ClipStream.
  int Read(std::int64_t first, int count, float* out) const;
  // The stored 16-bit samples, Channels() per frame (null when streamed);
  // a sample q sounds as q / 32768.
  const std::int16_t* Pcm() const { return pcm_.empty() ? nullptr : pcm_.data(); }
  // A decoder over a streamed clip's bytes (null for other clips or when the
  // bytes do not open). Open it on the main thread; it may be read elsewhere.
  std::unique_ptr<ClipStream> OpenStream() const;
  // Every frame as interleaved stereo float, as the mixer hears it: tests
  // and tools (decodes a streamed clip in full).
  std::vector<float> Decode() const;

  // The decoded source before conversion.
  std::int64_t SourceFrames() const { return sourceFrames_; }
  int SourceRate() const { return sourceRate_; }
  int SourceChannels() const { return sourceChannels_; }

 private:
  friend class ClipBuilder;
  Clip() = default;
  std::string name_;
  std::vector<std::int16_t> pcm_;                          // kept clips
  std::shared_ptr<const std::string> encoded_;  // streamed clips: the file's bytes
  std::int64_t frames_ = 0;
  int channels_ = 2;
  std::int64_t sourceFrames_ = 0;
  int sourceRate_ = 0;
  int sourceChannels_ = 0;
};

// One reader of a streamed clip: the mixer keeps one per voice. Reading is
// sequential; a read that does not continue where the last one stopped
// seeks first (a loop, a seek): exactly, by decoding forward from where the
// stream is or from its start, so a seek far into a clip costs decoding. Frames the decoder cannot deliver read as
// silence, so the clip keeps its length on the audio clock.
class ClipStream {
 public:
  ~ClipStream();
  ClipStream(const ClipStream&) = delete;
  ClipStream& operator=(const ClipStream&) = delete;

  // Writes `count` stereo frames from frame `first` into `out`; returns the
  // frames that came from the decoder.
  int Read(std::int64_t first, int count, float* out);

 private:
  friend class Clip;
  struct Source;
  explicit ClipStream(std::unique_ptr<Source> source);
  std::unique_ptr<Source> source_;
};

}  // namespace engine
