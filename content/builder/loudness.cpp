/*
 * Turns WAV bytes into mono float samples, measures and changes them, and packs them into WAV
 * bytes again. The measuring functions leave the clip untouched, while lead-in, gain and limiting
 * rewrite its samples in place. Loudness runs through two filter stages, then block averages, then
 * two gates. The gain depends on a measurement taken beforehand, and limiting belongs after the
 * gain, which may lift peaks above the knee.
 */
#include "loudness.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace content {

namespace {

// WAV numbers are little-endian. Each byte passes through unsigned char first, otherwise a byte of
// 0x80 or more would sign-extend and spoil the higher bits. The caller makes sure that four bytes
// exist at `at`.
std::uint32_t U32(const std::string& b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
std::uint16_t U16(const std::string& b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}
void Put32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}
void Put16(std::string& out, std::uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}

// One biquad section, direct form I.
struct Biquad {
  double b0, b1, b2, a1, a2;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  // The history must shift oldest first: copying x into x1 before x1 into x2 would lose a sample.
  // The state carries over between calls, so one section serves one signal, in order.
  double Step(double x) {
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};

// The two stages of the K-weighting filter for any sample rate, from the
// analogue prototype of BS.1770 (high shelf near 1.7 kHz, then a high pass
// near 38 Hz).
std::pair<Biquad, Biquad> KWeighting(double rate) {
  const double pi = 3.14159265358979323846;
  double f0 = 1681.974450955533, gain = 3.999843853973347, q = 0.7071752369554196;
  double k = std::tan(pi * f0 / rate);
  const double vh = std::pow(10.0, gain / 20.0);
  const double vb = std::pow(vh, 0.4996667741545416);
  // Dividing by a0 scales the leading feedback coefficient to 1, which is why Step has no a0 term.
  double a0 = 1.0 + k / q + k * k;
  Biquad shelf{(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
               2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
  f0 = 38.13547087602444;
  q = 0.5003270373238773;
  k = std::tan(pi * f0 / rate);
  a0 = 1.0 + k / q + k * k;
  Biquad highPass{1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
  return {shelf, highPass};
}

// The argument must be above zero, as log10(0) is minus infinity; callers test for that.
double ToLufs(double meanSquare) { return -0.691 + 10.0 * std::log10(meanSquare); }

}  // namespace

std::optional<MonoClip> ReadWav(const std::string& b) {
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return std::nullopt;
  int channels = 0, bits = 0, rate = 0;
  std::size_t at = 12;
  while (at + 8 <= b.size()) {
    const std::string id = b.substr(at, 4);
    std::size_t size = U32(b, at + 4);
    // The loop condition keeps body within the file, so the subtraction below cannot wrap.
    const std::size_t body = at + 8;
    // espeak-ng writing to a file leaves the sizes at their maximum when it
    // cannot seek back; the data then runs to the end of the file.
    if (size > b.size() - body) size = b.size() - body;
    if (id == "fmt " && size >= 16) {
      if (U16(b, body) != 1) return std::nullopt;  // PCM only
      channels = U16(b, body + 2);
      rate = static_cast<int>(U32(b, body + 4));
      bits = U16(b, body + 14);
    } else if (id == "data") {
      // bits stays 0 until a "fmt " chunk is read, so data that comes before its format is refused
      // too.
      if (bits != 16 || channels < 1 || rate <= 0) return std::nullopt;
      MonoClip clip;
      clip.sampleRate = rate;
      // Whole frames only: 10 bytes of stereo give 10 / 4 = 2 frames, and the odd 2 bytes are
      // dropped.
      const std::size_t frames = size / (2 * static_cast<std::size_t>(channels));
      clip.samples.resize(frames);
      for (std::size_t f = 0; f < frames; ++f) {
        double sum = 0;
        for (int c = 0; c < channels; ++c)
          sum += static_cast<std::int16_t>(U16(b, body + (f * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)) * 2));
        clip.samples[f] = static_cast<float>(sum / channels / 32768.0);
      }
      return clip;
    }
    // RIFF chunks are padded to even length: after a 5-byte body the next header starts 6 bytes
    // on.
    at = body + size + (size & 1);
  }
  return std::nullopt;
}

std::string WriteWav(const MonoClip& clip) {
  std::string out = "RIFF";
  const auto dataBytes = static_cast<std::uint32_t>(clip.samples.size() * 2);
  // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
  // for the data header make 36.
  Put32(out, 36 + dataBytes);
  out += "WAVEfmt ";
  Put32(out, 16);
  Put16(out, 1);
  Put16(out, 1);
  Put32(out, static_cast<std::uint32_t>(clip.sampleRate));
  Put32(out, static_cast<std::uint32_t>(clip.sampleRate) * 2);
  Put16(out, 2);
  Put16(out, 16);
  out += "data";
  Put32(out, dataBytes);
  for (float s : clip.samples) {
    // Scaling by 32767 keeps +1.0 inside 16 bits; 32768 would overflow.
    const double v = std::clamp(static_cast<double>(s), -1.0, 1.0) * 32767.0;
    Put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v))));
  }
  return out;
}

double IntegratedLoudness(const MonoClip& clip) {
  if (clip.samples.empty() || clip.sampleRate <= 0) return -70.0;
  auto [shelf, highPass] = KWeighting(clip.sampleRate);
  std::vector<double> power(clip.samples.size());
  for (std::size_t i = 0; i < clip.samples.size(); ++i) {
    const double y = highPass.Step(shelf.Step(clip.samples[i]));
    power[i] = y * y;
  }
  // Running sums give each block's mean square in constant time.
  std::vector<double> sum(power.size() + 1, 0.0);
  for (std::size_t i = 0; i < power.size(); ++i) sum[i + 1] = sum[i] + power[i];
  const std::size_t block = static_cast<std::size_t>(0.4 * clip.sampleRate);
  // A quarter-block hop gives the 75 % overlap: at 22050 Hz a block is 8820 samples and the hop
  // 2205. A tail too short to complete another block is not measured.
  const std::size_t hop = block / 4;
  std::vector<double> blocks;
  if (power.size() <= block) blocks.push_back(sum.back() / static_cast<double>(power.size()));
  else
    for (std::size_t start = 0; start + block <= power.size(); start += hop)
      blocks.push_back((sum[start + block] - sum[start]) / static_cast<double>(block));
  auto gatedMean = [&](double gate) {
    double total = 0;
    std::size_t n = 0;
    for (double z : blocks)
      if (z > 0 && ToLufs(z) > gate) total += z, ++n;
    // 0 means that no block passed the gate, which both callers turn into -70.
    return n ? total / static_cast<double>(n) : 0.0;
  };
  const double absolute = gatedMean(-70.0);
  if (absolute <= 0) return -70.0;
  // The second gate follows from the first result: a mean of -20 LUFS drops blocks at or below
  // -30, so pauses do not pull the level down.
  const double relative = gatedMean(ToLufs(absolute) - 10.0);
  return relative > 0 ? ToLufs(relative) : -70.0;
}

double SamplePeak(const MonoClip& clip) {
  double peak = 0;
  for (float s : clip.samples) peak = std::max(peak, std::fabs(static_cast<double>(s)));
  return peak;
}

void SetLeadIn(MonoClip& clip, double seconds) {
  const float threshold = static_cast<float>(std::pow(10.0, -50.0 / 20.0));
  std::size_t first = 0;
  while (first < clip.samples.size() && std::fabs(clip.samples[first]) < threshold) ++first;
  if (first == clip.samples.size()) first = 0;  // all quiet: keep it as it is
  const auto lead = static_cast<std::size_t>(std::lround(seconds * clip.sampleRate));
  std::vector<float> out(lead, 0.0f);
  // For an all-quiet clip first is 0, so the whole clip follows the new silence.
  out.insert(out.end(), clip.samples.begin() + static_cast<long>(first), clip.samples.end());
  clip.samples = std::move(out);
}

void ApplyGain(MonoClip& clip, double decibels) {
  const float factor = static_cast<float>(std::pow(10.0, decibels / 20.0));
  for (float& s : clip.samples) s *= factor;
}

void LimitPeaks(MonoClip& clip, double kneeDbfs, double ceilingDbfs) {
  const double knee = std::pow(10.0, kneeDbfs / 20.0), ceiling = std::pow(10.0, ceilingDbfs / 20.0);
  const double room = ceiling - knee;
  // Without room between knee and ceiling the division below would fail, so the clip stays
  // unchanged.
  if (room <= 0) return;
  for (float& s : clip.samples) {
    const double a = std::fabs(static_cast<double>(s));
    if (a <= knee) continue;
    // tanh starts with slope 1, so the curve leaves the knee without a corner. With -4.5 and -1.5
    // dBFS, knee 0.596 and ceiling 0.841, a sample of 1.0 becomes about 0.82.
    const double bent = knee + room * std::tanh((a - knee) / room);
    s = static_cast<float>(s < 0 ? -bent : bent);
  }
}

}  // namespace content
