// voice_fixture.h — real voice recordings for audio tests.
//
// espeak-ng speaks a German text into a WAV file (mono, 22050 Hz) and lame
// encodes it to mp3, in a temporary folder that lives as long as the test
// process. Shared by the audio and the asset tests.
//
// lame is given 64 kbit/s: at 22050 Hz its default of 32 kbit/s makes frames
// too small for the Info/LAME tag, and without that tag the decoder cannot
// drop the encoder delay and padding (the clip would start about 50 ms late
// and run long). From 56 kbit/s, or with -V, the tag is written.
#pragma once
#include <sndfile.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace testing_audio {

class VoiceFiles {
 public:
  static VoiceFiles& Get() {
    static VoiceFiles files;
    return files;
  }
  const std::filesystem::path& Dir() const { return dir_; }

  // Speaks `text` into <name>.wav and encodes <name>.mp3; returns the mp3
  // path, or an empty path if a tool failed.
  std::filesystem::path Make(const std::string& name, const std::string& text) {
    const auto wav = dir_ / (name + ".wav");
    const auto mp3 = dir_ / (name + ".mp3");
    if (std::filesystem::exists(mp3)) return mp3;
    const std::string speak = "espeak-ng -v de -w '" + wav.string() + "' '" + text + "'";
    const std::string encode = "lame --quiet -b 64 '" + wav.string() + "' '" + mp3.string() + "'";
    if (std::system(speak.c_str()) != 0 || std::system(encode.c_str()) != 0) return {};
    return mp3;
  }

  // Frames and rate of a WAV file as libsndfile reads it.
  struct WavInfo {
    long long frames = 0;
    int rate = 0;
    std::vector<float> samples;  // interleaved
    int channels = 0;
  };
  static WavInfo Read(const std::filesystem::path& path) {
    WavInfo w;
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) return w;
    w.frames = info.frames;
    w.rate = info.samplerate;
    w.channels = info.channels;
    w.samples.resize(static_cast<std::size_t>(info.frames * info.channels));
    sf_readf_float(f, w.samples.data(), info.frames);
    sf_close(f);
    return w;
  }

 private:
  VoiceFiles() {
    dir_ = std::filesystem::temp_directory_path() /
           ("spl-voice-" + std::to_string(static_cast<long long>(::getpid())));
    std::filesystem::create_directories(dir_);
  }
  ~VoiceFiles() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::filesystem::path dir_;
};

}  // namespace testing_audio
