/*
 * Turns encoded sound files, encoded bytes in memory and raw float samples into clips, and decodes
 * long clips again while they play. Load and FromMemory each open a libsndfile handle and pass it
 * to DecodeOpen, which reads to the end and then stores 16-bit samples, keeps the encoded bytes,
 * or hands floats to FromSamples for conversion. A clip made of encoded bytes is read through a
 * ClipStream, which has its own handle and position over the shared bytes. Both reading paths
 * write interleaved stereo floats that have passed through the same rounding to 16 bits.
 */
#include "engine/audio/clip.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <utility>

#include "engine/audio/resample.h"
#include "engine/storage/file_io.h"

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
  // SEEK_SET falls through to base 0. The clamp keeps pos within [0, size], so MemRead never
  // computes a pointer outside the data: with size 100 and pos 90, a SEEK_CUR of 20 lands on 100.
  sf_count_t base = whence == SEEK_CUR ? m->pos : whence == SEEK_END ? m->size : 0;
  m->pos = std::clamp<sf_count_t>(base + offset, 0, m->size);
  return m->pos;
}
sf_count_t MemRead(void* ptr, sf_count_t count, void* user) {
  auto* m = static_cast<MemoryFile*>(user);
  // Near the end the count is cut short: with size 100 and pos 96, a request for 16 bytes copies
  // 4, and the next one returns 0, which the library takes as end of file.
  const sf_count_t n = std::clamp<sf_count_t>(m->size - m->pos, 0, count);
  if (n > 0) std::memcpy(ptr, m->data + m->pos, static_cast<std::size_t>(n));
  m->pos += n;
  return n;
}
sf_count_t MemWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t MemTell(void* user) { return static_cast<MemoryFile*>(user)->pos; }

SNDFILE* OpenMemory(MemoryFile& mem, SF_INFO& info) {
  // The address of mem becomes the user pointer of the callbacks, so mem must neither move nor die
  // before sf_close.
  static SF_VIRTUAL_IO io{MemLength, MemSeek, MemRead, MemWrite, MemTell};
  info = SF_INFO{};
  return sf_open_virtual(&io, SFM_READ, &info, &mem);
}

// The one 16-bit step every sample takes. The scale of 2^15 keeps levels
// such as 0.5 exact.
inline std::int16_t ToPcm16(float x) {
  if (!(x == x)) return 0;  // NaN
  // 0.5 becomes 16384, while 1.0 becomes 32768, one too many for the type, and is clamped to
  // 32767; without the clamp the cast would wrap it to full negative.
  const long q = std::lrint(static_cast<double>(x) * 32768.0);
  return static_cast<std::int16_t>(std::clamp<long>(q, -32768, 32767));
}
inline float FromPcm16(std::int16_t q) { return static_cast<float>(q) * (1.0f / 32768.0f); }
inline float Quantize(float x) { return FromPcm16(ToPcm16(x)); }

// Frames per decoder call. The decode buffers are sized from it, so a single read into them must
// not ask for more.
constexpr sf_count_t kChunk = 4096;

using KeepBytes = std::function<std::shared_ptr<const std::string>()>;

}  // namespace

// Builds clips; a friend of Clip so that the decoders fill it in place.
class ClipBuilder {
 public:
  // Sets only the name and the description of the source; frames_ stays 0 until Finish, so a clip
  // abandoned between the two simply goes away with its pointer.
  static std::shared_ptr<Clip> Make(std::string name, std::int64_t sourceFrames, int sourceRate,
                                    int sourceChannels) {
    auto clip = std::shared_ptr<Clip>(new Clip());
    clip->name_ = std::move(name);
    clip->sourceFrames_ = sourceFrames;
    clip->sourceRate_ = sourceRate;
    clip->sourceChannels_ = sourceChannels;
    return clip;
  }
  static std::vector<std::int16_t>& Pcm(Clip& c) { return c.pcm_; }
  // Passing encoded bytes is what makes the clip report Streamed(); without them the samples must
  // already be in pcm_.
  static void Finish(Clip& c, int channels, std::int64_t frames,
                     std::shared_ptr<const std::string> encoded = nullptr) {
    c.channels_ = channels;
    c.frames_ = frames;
    c.encoded_ = std::move(encoded);
  }

  // Reads every frame of an open file: the frame count in the header is not
  // trusted (mp3 files without a gapless tag report it wrongly).
  static ClipLoad DecodeOpen(SNDFILE* file, const SF_INFO& info, std::string name,
                             const KeepBytes& keepBytes) {
    const int channels = info.channels;
    // This function takes over the handle and closes it on each way out, so callers must not use
    // it afterwards.
    if (channels <= 0 || info.samplerate <= 0) {
      sf_close(file);
      return {nullptr, name + ": no audio channels"};
    }
    const auto ch = static_cast<std::size_t>(channels);
    std::vector<float> buf(static_cast<std::size_t>(kChunk) * ch);
    // At the mixer rate nothing needs converting: samples go straight to
    // 16 bits, or, for a long clip (mp3 seeks are not exact), are only counted.
    const bool direct = info.samplerate == kMixerRate && channels <= 2;
    // The header's count is used only to choose: 480000 frames (10 s at 48 kHz) or more are
    // streamed, 479999 are stored. The length itself comes from the loop below.
    const bool stream = direct && keepBytes &&
                        (info.format & SF_FORMAT_TYPEMASK) != SF_FORMAT_MPEG &&
                        info.frames >= static_cast<sf_count_t>(kStreamSeconds * kMixerRate);
    std::vector<float> pcm;
    std::vector<std::int16_t> pcm16;
    // The header's count is a good guess (exact for most formats): no
    // doubling of a vector that ends up twice the clip's size.
    if (direct && !stream && info.frames > 0 && info.frames < (sf_count_t{1} << 28))
      pcm16.reserve(static_cast<std::size_t>(info.frames) * ch);
    std::int64_t frames = 0;
    for (;;) {
      // Counts here are frames, not floats: a full stereo chunk is 4096 frames and 8192 floats.
      const sf_count_t got = sf_readf_float(file, buf.data(), kChunk);
      if (got <= 0) break;
      frames += got;
      const auto n = static_cast<std::size_t>(got) * ch;
      if (stream) continue;
      if (direct)
        for (std::size_t i = 0; i < n; ++i) pcm16.push_back(ToPcm16(buf[i]));
      else
        pcm.insert(pcm.end(), buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(n));
    }
    // The error and its text are taken before sf_close, since the handle cannot be asked
    // afterwards.
    const int err = sf_error(file);
    std::string errText = err ? sf_strerror(file) : "";
    sf_close(file);
    // An error after some frames were decoded does not fail the load; the clip keeps what was read
    // up to that point.
    if (err && frames == 0) return {nullptr, name + ": " + errText};
    if (!direct) return Clip::FromSamples(pcm, channels, info.samplerate, std::move(name));
    if (frames == 0) return {nullptr, name + ": no audio frames"};

    auto clip = Make(std::move(name), frames, info.samplerate, channels);
    if (stream) {
      // Called only once streaming is settled, so a stored clip never pays for a second file read
      // or a copy of the bytes.
      auto bytes = keepBytes();
      if (!bytes) return {nullptr, clip->name_ + ": cannot read the file again"};
      Finish(*clip, channels, frames, std::move(bytes));
    } else {
      // The reserve may have been larger than the real count, or growth may have left spare room;
      // the clip would hold that memory for its whole life.
      pcm16.shrink_to_fit();
      clip->pcm_ = std::move(pcm16);
      Finish(*clip, channels, frames);
    }
    return {std::move(clip), {}};
  }
};

ClipLoad Clip::Load(const std::filesystem::path& path, std::string name) {
  if (name.empty()) name = path.filename().string();
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  // With no handle to ask, sf_strerror(nullptr) gives the reason of the failed open.
  if (!file)
    return {nullptr, name + ": cannot decode " + path.string() + " (" + sf_strerror(nullptr) + ")"};
  // Holds path by reference, which works because DecodeOpen calls it before Load returns and does
  // not store it.
  const KeepBytes keep = [&path]() -> std::shared_ptr<const std::string> {
    IoResult<std::string> bytes = ReadWholeFile(path);
    if (!bytes || bytes.Value().empty()) return nullptr;
    return std::make_shared<const std::string>(std::move(bytes).Value());
  };
  return ClipBuilder::DecodeOpen(file, info, std::move(name), keep);
}

ClipLoad Clip::FromMemory(std::span<const std::uint8_t> bytes, std::string name) {
  if (bytes.empty()) return {nullptr, name + ": no data"};
  // A local is enough: DecodeOpen closes the handle before this function returns.
  MemoryFile mem{bytes.data(), static_cast<sf_count_t>(bytes.size()), 0};
  SF_INFO info{};
  SNDFILE* file = OpenMemory(mem, info);
  if (!file) return {nullptr, name + ": cannot decode (" + std::string(sf_strerror(nullptr)) + ")"};
  const KeepBytes keep = [bytes] {
    return std::make_shared<const std::string>(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  };
  return ClipBuilder::DecodeOpen(file, info, std::move(name), keep);
}

ClipLoad Clip::FromSamples(std::span<const float> interleaved, int channels, int sampleRate,
                           std::string name) {
  if (channels <= 0 || sampleRate <= 0) return {nullptr, name + ": bad sample format"};
  const auto ch = static_cast<std::size_t>(channels);
  // The division drops an incomplete last frame: 7 floats of stereo give 3 frames, and the span
  // below is trimmed to 6 floats.
  const std::size_t frames = interleaved.size() / ch;
  if (frames == 0) return {nullptr, name + ": no audio frames"};

  // Mono stays mono (through the resampler, half the work, and in storage);
  // more than two channels keep their first two.
  const int keep = std::min(channels, 2);
  // src may come to point into narrow or converted, so both are declared out here to outlive the
  // blocks that fill them.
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
  std::vector<float> converted;
  if (sampleRate != kMixerRate) {
    converted = Resample(src, keep, sampleRate, kMixerRate);
    src = converted;
  }

  // The source fields record the input as given, before narrowing and conversion; the mixer-rate
  // count is taken from the output further down.
  auto clip = ClipBuilder::Make(std::move(name), static_cast<std::int64_t>(frames), sampleRate,
                                channels);
  auto& pcm = ClipBuilder::Pcm(*clip);
  pcm.resize(src.size());
  std::transform(src.begin(), src.end(), pcm.begin(), ToPcm16);
  const auto outFrames = static_cast<std::int64_t>(pcm.size() / static_cast<std::size_t>(keep));
  if (outFrames == 0) return {nullptr, clip->Name() + ": no audio frames"};
  ClipBuilder::Finish(*clip, keep, outFrames);
  return {std::move(clip), {}};
}

std::size_t Clip::MemoryBytes() const {
  return encoded_ ? encoded_->size() : pcm_.size() * sizeof(std::int16_t);
}

int Clip::Read(std::int64_t first, int count, float* out) const {
  if (Streamed() || first < 0 || first >= frames_ || count <= 0) return 0;
  // With 1000 frames, a read of 256 from frame 900 copies 100. The rest of out is left untouched,
  // unlike ClipStream::Read, which fills it with silence.
  const int n = static_cast<int>(std::min<std::int64_t>(count, frames_ - first));
  if (channels_ == 1) {
    const std::int16_t* s = pcm_.data() + first;
    for (int i = 0; i < n; ++i) out[2 * i] = out[2 * i + 1] = FromPcm16(s[i]);
  } else {
    const std::int16_t* s = pcm_.data() + first * 2;
    for (int i = 0; i < 2 * n; ++i) out[i] = FromPcm16(s[i]);
  }
  return n;
}

std::vector<float> Clip::Decode() const {
  // Starts as silence, so a streamed clip whose decoder does not open still yields its full
  // length: Read copies nothing for it and the zeros remain.
  std::vector<float> all(static_cast<std::size_t>(frames_) * 2, 0.0f);
  std::unique_ptr<ClipStream> stream = OpenStream();
  for (std::int64_t f = 0; f < frames_; f += kChunk) {
    const int n = static_cast<int>(std::min<std::int64_t>(kChunk, frames_ - f));
    float* out = all.data() + f * 2;
    if (stream)
      stream->Read(f, n, out);
    else
      Read(f, n, out);
  }
  return all;
}

// ------------------------------------------------------------------ streams

struct ClipStream::Source {
  // The chain below depends on this: mem points into bytes and file refers to mem. Sharing the
  // string lets a stream outlive its clip, and the Source sits on the heap so that mem keeps its
  // address.
  std::shared_ptr<const std::string> bytes;
  MemoryFile mem{};
  SNDFILE* file = nullptr;
  int channels = 2;
  // Set to -1 when a rewind or a skip fails and the position is unknown; the next read that asks
  // for frames then tries a rewind.
  std::int64_t next = 0;   // the frame the decoder delivers next
  std::vector<float> buf;  // mono frames before they are widened; skipped frames
};

std::unique_ptr<ClipStream> Clip::OpenStream() const {
  if (!encoded_) return nullptr;
  auto s = std::make_unique<ClipStream::Source>();
  s->bytes = encoded_;
  s->mem = {reinterpret_cast<const std::uint8_t*>(s->bytes->data()), static_cast<sf_count_t>(s->bytes->size()), 0};
  SF_INFO info{};
  s->file = OpenMemory(s->mem, info);
  if (!s->file) return nullptr;
  s->channels = channels_;
  // Two floats per frame, because skipped frames are decoded here in the clip's own channel count,
  // which may be stereo.
  s->buf.resize(static_cast<std::size_t>(kChunk) * 2);
  return std::unique_ptr<ClipStream>(new ClipStream(std::move(s)));
}

ClipStream::ClipStream(std::unique_ptr<Source> source) : source_(std::move(source)) {}

ClipStream::~ClipStream() {
  // Closes the handle while mem and bytes still exist; source_ is destroyed only after this body.
  if (source_ && source_->file) sf_close(source_->file);
}

// Works in three steps: bring the decoder to first, decode in chunks, fill what is missing with
// zeros. With next at 10000, a read at 12000 skips 2000 frames forward, while one at 2000 rewinds
// and skips 2000 from the start.
int ClipStream::Read(std::int64_t first, int count, float* out) {
  Source& s = *source_;
  int got = 0;
  if (count > 0 && first != s.next) {
    // libsndfile's Vorbis seek can land hundreds of frames off its target,
    // so only a rewind to the start is trusted; the rest is decoded and
    // skipped (a loop costs nothing, a seek its share of decoding).
    if (first < s.next || s.next < 0) s.next = sf_seek(s.file, 0, SEEK_SET) == 0 ? 0 : -1;
    while (s.next >= 0 && s.next < first) {
      // Capped to the size of buf: skipping 5000 frames takes calls of 4096 and 904.
      const auto skip = static_cast<sf_count_t>(std::min<std::int64_t>(first - s.next, kChunk));
      const sf_count_t n = sf_readf_float(s.file, s.buf.data(), skip);
      if (n <= 0) {
        s.next = -1;
        break;
      }
      s.next += n;
    }
  }
  // A failed rewind or skip leaves next at -1, so nothing is decoded and the whole request becomes
  // silence.
  if (s.next == first) {
    while (got < count) {
      const int want = static_cast<int>(std::min<std::int64_t>(count - got, kChunk));
      float* dst = out + static_cast<std::ptrdiff_t>(got) * 2;
      sf_count_t n = 0;
      if (s.channels == 2) {
        // Stereo is decoded straight into the caller's buffer and rounded in place; mono needs
        // buf, as each frame widens to two floats.
        n = sf_readf_float(s.file, dst, want);
        for (sf_count_t i = 0; i < 2 * n; ++i) dst[i] = Quantize(dst[i]);
      } else {
        n = sf_readf_float(s.file, s.buf.data(), want);
        for (sf_count_t i = 0; i < n; ++i) dst[2 * i] = dst[2 * i + 1] = Quantize(s.buf[i]);
      }
      if (n <= 0) break;
      got += static_cast<int>(n);
      // Advances only by frames really delivered, so the next call can tell whether it continues
      // from here.
      s.next += n;
    }
  }
  std::fill(out + static_cast<std::ptrdiff_t>(got) * 2, out + static_cast<std::ptrdiff_t>(count) * 2,
            0.0f);
  return got;
}

}  // namespace engine
