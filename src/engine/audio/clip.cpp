#include "engine/audio/clip.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/audio/resample.h"

namespace engine {
namespace {

// libsndfile reads from memory through these callbacks.
struct MemoryFile {
  const std::uint8_t* data;
  sf_count_t size;
  sf_count_t pos;
};

sf_count_t MemLength(void* user) { return static_cast<MemoryFile*>(user)->size; }
sf_count_t MemSeek(sf_count_t offset, int whence, void* user) {
  auto* m = static_cast<MemoryFile*>(user);
  sf_count_t base = whence == SEEK_CUR ? m->pos : whence == SEEK_END ? m->size : 0;
  m->pos = std::clamp<sf_count_t>(base + offset, 0, m->size);
  return m->pos;
}
sf_count_t MemRead(void* ptr, sf_count_t count, void* user) {
  auto* m = static_cast<MemoryFile*>(user);
  const sf_count_t n = std::clamp<sf_count_t>(m->size - m->pos, 0, count);
  if (n > 0) std::memcpy(ptr, m->data + m->pos, static_cast<std::size_t>(n));
  m->pos += n;
  return n;
}
sf_count_t MemWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t MemTell(void* user) { return static_cast<MemoryFile*>(user)->pos; }

// Reads every frame of an open file: the frame count in the header is not
// trusted (mp3 files without a gapless tag report it wrongly).
ClipLoad DecodeOpen(SNDFILE* file, const SF_INFO& info, std::string name) {
  std::vector<float> pcm;
  const int channels = info.channels;
  if (channels <= 0 || info.samplerate <= 0) {
    sf_close(file);
    return {nullptr, name + ": no audio channels"};
  }
  constexpr sf_count_t kChunk = 4096;
  std::vector<float> buf(static_cast<std::size_t>(kChunk * channels));
  for (;;) {
    const sf_count_t got = sf_readf_float(file, buf.data(), kChunk);
    if (got <= 0) break;
    pcm.insert(pcm.end(), buf.begin(), buf.begin() + got * channels);
  }
  const int err = sf_error(file);
  std::string errText = err ? sf_strerror(file) : "";
  sf_close(file);
  if (err && pcm.empty()) return {nullptr, name + ": " + errText};
  return Clip::FromSamples(pcm, channels, info.samplerate, std::move(name));
}

}  // namespace

ClipLoad Clip::Load(const std::filesystem::path& path, std::string name) {
  if (name.empty()) name = path.filename().string();
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file)
    return {nullptr, name + ": cannot decode " + path.string() + " (" + sf_strerror(nullptr) + ")"};
  return DecodeOpen(file, info, std::move(name));
}

ClipLoad Clip::FromMemory(std::span<const std::uint8_t> bytes, std::string name) {
  if (bytes.empty()) return {nullptr, name + ": no data"};
  SF_VIRTUAL_IO io{MemLength, MemSeek, MemRead, MemWrite, MemTell};
  MemoryFile mem{bytes.data(), static_cast<sf_count_t>(bytes.size()), 0};
  SF_INFO info{};
  SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &mem);
  if (!file) return {nullptr, name + ": cannot decode (" + std::string(sf_strerror(nullptr)) + ")"};
  return DecodeOpen(file, info, std::move(name));
}

ClipLoad Clip::FromSamples(std::span<const float> interleaved, int channels, int sampleRate,
                           std::string name) {
  if (channels <= 0 || sampleRate <= 0) return {nullptr, name + ": bad sample format"};
  const auto ch = static_cast<std::size_t>(channels);
  const std::size_t frames = interleaved.size() / ch;
  if (frames == 0) return {nullptr, name + ": no audio frames"};

  // Mono stays mono through the resampler (half the work) and is widened
  // afterwards; more than two channels keep their first two.
  const int keep = std::min(channels, 2);
  std::vector<float> narrow;
  std::span<const float> src = interleaved.first(frames * ch);
  if (channels > 2) {
    narrow.resize(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
      narrow[2 * i] = interleaved[i * ch];
      narrow[2 * i + 1] = interleaved[i * ch + 1];
    }
    src = narrow;
  }
  std::vector<float> converted = Resample(src, keep, sampleRate, kMixerRate);

  auto clip = std::shared_ptr<Clip>(new Clip());
  clip->name_ = std::move(name);
  clip->sourceFrames_ = static_cast<std::int64_t>(frames);
  clip->sourceRate_ = sampleRate;
  clip->sourceChannels_ = channels;
  if (keep == 1) {
    clip->samples_.resize(converted.size() * 2);
    for (std::size_t i = 0; i < converted.size(); ++i) {
      clip->samples_[2 * i] = converted[i];
      clip->samples_[2 * i + 1] = converted[i];
    }
  } else {
    clip->samples_ = std::move(converted);
  }
  clip->frames_ = static_cast<std::int64_t>(clip->samples_.size() / 2);
  if (clip->frames_ == 0) return {nullptr, clip->name_ + ": no audio frames"};
  return {std::move(clip), {}};
}

}  // namespace engine
