// voice_synth.h — spoken clips: German text to speech, encoded to mp3.
//
// Each clip is one (voice, text) pair. espeak-ng speaks the text with
// `-v <voice>` (for example "de+m3") at `-s <speed>` words a minute into a
// 22050 Hz mono WAV. The builder then gives every clip the same start and
// level (loudness.h): the engine's leading silence is replaced by LEAD_IN
// seconds, and the clip is set to TARGET_LUFS integrated loudness; the few
// peaks that would then pass PEAK_CEILING_DBFS are bent below it (the 3 dB
// under the ceiling are the knee). lame encodes the
// result with `lame --quiet -b 64`: at lame's default bit rate for this
// sample rate the gapless tag is left out and a decoder would add about
// 50 ms of silence; at 64 kbit/s the frame count stays exact.
//
// Clips are cached in `cacheDir` under a hash of the voice, the text, the
// speed, these levels and the versions of both tools (with the measured
// loudness beside each clip), so a rebuild only speaks what changed and gives
// the very same bytes. Synthesis runs on a small pool of threads.
//
//   VoiceSynth synth(buildDir / "voice-cache", 4, 165);
//   auto id = synth.Request("de+m3", "Wo liegt Berlin?");   // before Run
//   synth.Run(diag);
//   const std::string& mp3 = synth.Clip(id);
#pragma once
#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "diagnostics.h"

namespace content {

inline constexpr double TARGET_LUFS = -21.0;
inline constexpr double PEAK_CEILING_DBFS = -1.5;
inline constexpr double LEAD_IN = 0.15;  // seconds

class VoiceSynth {
 public:
  VoiceSynth(std::filesystem::path cacheDir, unsigned threads, int speed = 165);

  // Registers a clip; the same (voice, text) gives the same id and is spoken
  // once. `where` names the source line for messages.
  std::size_t Request(const std::string& voice, const std::string& text, const std::string& where);

  // Speaks every requested clip that is not cached. Reports failures (tool
  // missing, tool failed) as errors. Returns false when any clip failed.
  bool Run(Diagnostics& diag);

  // The mp3 bytes of a clip (after Run); empty if it failed.
  const std::string& Clip(std::size_t id) const { return jobs_[id].mp3; }
  // Its voice, and its integrated loudness in LUFS as encoded (after Run).
  const std::string& Voice(std::size_t id) const { return jobs_[id].voice; }
  double Loudness(std::size_t id) const { return jobs_[id].lufs; }
  std::size_t Count() const { return jobs_.size(); }
  std::size_t Synthesised() const { return synthesised_; }  // spoken in this run (not from the cache)

  // The tools' versions, as they go into the cache key ("" until Run).
  const std::string& ToolVersions() const { return toolVersions_; }

 private:
  struct Job {
    std::string voice, text, where;
    std::string mp3;
    double lufs = 0;
  };
  bool SpeakOne(Job& job, const std::filesystem::path& cached, const std::filesystem::path& work, std::string& error);

  std::filesystem::path cacheDir_;
  unsigned threads_;
  int speed_;
  std::vector<Job> jobs_;
  std::map<std::pair<std::string, std::string>, std::size_t> byKey_;
  std::string toolVersions_;
  std::size_t synthesised_ = 0;
};

}  // namespace content
