// voice_synth.h — spoken clips: German text to speech, encoded to mp3.
//
// Each clip is one (voice, text) pair. espeak-ng speaks the text with
// `-v <voice>` (for example "de+m3") into a 22050 Hz mono WAV, and lame
// encodes it with `lame --quiet -b 64`: at lame's default bit rate for this
// sample rate the gapless tag is left out and a decoder would add about
// 50 ms of silence; at 64 kbit/s the frame count stays exact.
//
// Clips are cached in `cacheDir` under a hash of the voice, the text and the
// versions of both tools, so a rebuild only speaks what changed and gives the
// very same bytes. Synthesis runs on a small pool of threads.
//
//   VoiceSynth synth(buildDir / "voice-cache", 4);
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

class VoiceSynth {
 public:
  VoiceSynth(std::filesystem::path cacheDir, unsigned threads);

  // Registers a clip; the same (voice, text) gives the same id and is spoken
  // once. `where` names the source line for messages.
  std::size_t Request(const std::string& voice, const std::string& text, const std::string& where);

  // Speaks every requested clip that is not cached. Reports failures (tool
  // missing, tool failed) as errors. Returns false when any clip failed.
  bool Run(Diagnostics& diag);

  // The mp3 bytes of a clip (after Run); empty if it failed.
  const std::string& Clip(std::size_t id) const { return jobs_[id].mp3; }
  std::size_t Count() const { return jobs_.size(); }
  std::size_t Synthesised() const { return synthesised_; }  // spoken in this run (not from the cache)

  // The tools' versions, as they go into the cache key ("" until Run).
  const std::string& ToolVersions() const { return toolVersions_; }

 private:
  struct Job {
    std::string voice, text, where;
    std::string mp3;
  };
  bool SpeakOne(Job& job, const std::filesystem::path& cached, const std::filesystem::path& work, std::string& error);

  std::filesystem::path cacheDir_;
  unsigned threads_;
  std::vector<Job> jobs_;
  std::map<std::pair<std::string, std::string>, std::size_t> byKey_;
  std::string toolVersions_;
  std::size_t synthesised_ = 0;
};

}  // namespace content
