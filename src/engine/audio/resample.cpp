/*
 * Converts interleaved clips between sample rates by weighting nearby input frames with a windowed
 * sinc. Resample sizes the output, reduces the two rates to up:down and picks a loop: Polyphase
 * computes its filters up front, while Generic looks weights up in a table as it goes. Both take
 * their frame count from the size of the output vector, so it must be sized before they run. Both
 * scale the kernel by the same cutoff, which widens it when the rate goes down.
 */
#include "engine/audio/resample.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <numeric>

namespace engine {
namespace {

constexpr int kZeroCrossings = 16;
constexpr int kTableSteps = 512;           // generic path: entries per unit of the argument
constexpr std::int64_t kMaxPhases = 4096;  // polyphase path up to this many phases

// Zero is split off because the sinc would be 0/0 there. The window falls from 0.42 + 0.5 + 0.08 =
// 1 at the centre to 0.42 - 0.5 + 0.08 = 0 at t = 16.
double KernelExact(double t) {
  t = std::fabs(t);
  if (t >= kZeroCrossings) return 0.0;
  const double sinc = t == 0 ? 1.0 : std::sin(std::numbers::pi * t) / (std::numbers::pi * t);
  const double w = std::numbers::pi * t / kZeroCrossings;
  return sinc * (0.42 + 0.5 * std::cos(w) + 0.08 * std::cos(2 * w));
}

// The kernel tabulated once, read with linear interpolation (generic path).
const std::vector<float>& KernelTable() {
  static const std::vector<float> table = [] {
    std::vector<float> t(kZeroCrossings * kTableSteps + 2, 0.0f);
    for (int i = 0; i <= kZeroCrossings * kTableSteps; ++i)
      t[static_cast<std::size_t>(i)] =
          static_cast<float>(KernelExact(static_cast<double>(i) / kTableSteps));
    return t;
  }();
  return table;
}

inline float KernelTabled(const std::vector<float>& table, double t) {
  t = std::fabs(t) * kTableSteps;
  const auto i = static_cast<std::size_t>(t);
  // Must precede the read of i + 1: the largest i let through is 8191, and the table is filled up
  // to 8192.
  if (i >= static_cast<std::size_t>(kZeroCrossings * kTableSteps)) return 0.0f;
  const float frac = static_cast<float>(t - static_cast<double>(i));
  return table[i] + (table[i + 1] - table[i]) * frac;
}

// Rates with a small ratio (22050 -> 48000 is 147:320): one filter per output
// phase, computed up front, so each output sample is a plain dot product.
void Polyphase(std::span<const float> in, std::size_t ch, std::int64_t inFrames, std::int64_t up,
               std::int64_t down, double cutoff, std::vector<float>& out) {
  // Going from 48000 to 22050, cutoff is about 0.459, so reach is ceil(34.8) = 35 and a filter has
  // 70 taps.
  const int reach = static_cast<int>(std::ceil(kZeroCrossings / cutoff));
  const int taps = 2 * reach;
  // Row p serves outputs lying p / up past an input frame; column d + reach - 1 weighs the frame d
  // steps from that one.
  std::vector<float> filters(static_cast<std::size_t>(up * taps));
  for (std::int64_t p = 0; p < up; ++p)
    for (int d = -reach + 1; d <= reach; ++d)
      filters[static_cast<std::size_t>(p * taps + d + reach - 1)] = static_cast<float>(
          cutoff * KernelExact(cutoff * (static_cast<double>(p) / static_cast<double>(up) - d)));

  const auto outFrames = static_cast<std::int64_t>(out.size() / ch);
  for (std::int64_t j = 0; j < outFrames; ++j) {
    const std::int64_t pos = j * down;
    // For 22050 -> 48000 and j = 3, pos is 441: input frame 1, phase 121, first = 1 - 16 + 1 =
    // -14.
    const std::int64_t first = pos / up - reach + 1;
    const float* w = filters.data() + (pos % up) * taps;
    float* o = out.data() + static_cast<std::size_t>(j) * ch;
    // Taps outside the input are skipped, which equals reading silence; with first = -14 the sum
    // starts at tap 14.
    const std::int64_t lo = std::max<std::int64_t>(0, -first);
    const std::int64_t hi = std::min<std::int64_t>(taps, inFrames - first);
    const auto stride = static_cast<std::ptrdiff_t>(ch);
    // The tap count matters too: 70 taps would leave 6 over, so such ratios take the loop below.
    if (ch == 1 && lo == 0 && hi == taps && taps % 8 == 0) {
      // Mono away from the edges (every voice line): eight partial sums the
      // compiler turns into vector lanes instead of one chain of adds.
      const float* s = in.data() + first;
      float acc[8] = {};
      for (int k = 0; k < taps; k += 8)
        for (int j = 0; j < 8; ++j) acc[j] += w[k + j] * s[k + j];
      o[0] = ((acc[0] + acc[4]) + (acc[1] + acc[5])) + ((acc[2] + acc[6]) + (acc[3] + acc[7]));
      continue;
    }
    for (std::size_t c = 0; c < ch; ++c) {
      float acc = 0;
      const float* s = in.data() + (first + lo) * stride + static_cast<std::ptrdiff_t>(c);
      for (std::int64_t k = lo; k < hi; ++k, s += stride) acc += w[k] * *s;
      o[c] = acc;
    }
  }
}

// Any other ratio: the kernel evaluated at each tap.
void Generic(std::span<const float> in, std::size_t ch, std::int64_t inFrames, double step,
             double cutoff, std::vector<float>& out) {
  const auto& table = KernelTable();
  const double reach = kZeroCrossings / cutoff;
  const std::size_t accN = std::min<std::size_t>(ch, 8);
  std::array<double, 8> acc{};
  const auto outFrames = static_cast<std::int64_t>(out.size() / ch);
  for (std::int64_t j = 0; j < outFrames; ++j) {
    // Computed from j instead of summed up, so rounding errors do not pile up over a long clip.
    const double x = static_cast<double>(j) * step;
    // Frames exactly reach away weigh zero. With x = 20.5 and reach 16 this gives frames 5 to 36.
    const auto first =
        std::max<std::int64_t>(0, static_cast<std::int64_t>(std::floor(x - reach)) + 1);
    const auto last =
        std::min<std::int64_t>(inFrames - 1, static_cast<std::int64_t>(std::floor(x + reach)));
    acc.fill(0.0);
    for (std::int64_t i = first; i <= last; ++i) {
      const double w = cutoff * KernelTabled(table, cutoff * (x - static_cast<double>(i)));
      const float* s = in.data() + static_cast<std::size_t>(i) * ch;
      for (std::size_t c = 0; c < accN; ++c) acc[c] += w * s[c];
    }
    float* o = out.data() + static_cast<std::size_t>(j) * ch;
    for (std::size_t c = 0; c < accN; ++c) o[c] = static_cast<float>(acc[c]);
  }
}

}  // namespace

// Multiplies as double, so the product cannot overflow an integer; 3 frames from 22050 to 48000
// give 6.53, hence 7.
std::int64_t ResampledFrames(std::int64_t frames, int srcRate, int dstRate) {
  if (frames <= 0 || srcRate <= 0 || dstRate <= 0) return 0;
  return static_cast<std::int64_t>(
      std::llround(static_cast<double>(frames) * dstRate / static_cast<double>(srcRate)));
}

std::vector<float> Resample(std::span<const float> in, int channels, int srcRate, int dstRate) {
  if (channels <= 0 || srcRate <= 0 || dstRate <= 0) return {};
  const auto ch = static_cast<std::size_t>(channels);
  // Integer division drops an incomplete last frame, in the equal-rate copy as well.
  const auto inFrames = static_cast<std::int64_t>(in.size() / ch);
  if (srcRate == dstRate) return std::vector<float>(in.begin(), in.begin() + inFrames * channels);

  std::vector<float> out(static_cast<std::size_t>(ResampledFrames(inFrames, srcRate, dstRate)) * ch,
                         0.0f);
  const double cutoff = std::min(1.0, static_cast<double>(dstRate) / srcRate);
  // 44100 -> 48000 reduces to 147:160, so 160 filters do; 44100 -> 44101 does not reduce and goes
  // to Generic.
  const std::int64_t g = std::gcd(srcRate, dstRate);
  const std::int64_t up = dstRate / g, down = srcRate / g;
  if (up <= kMaxPhases)
    Polyphase(in, ch, inFrames, up, down, cutoff, out);
  else
    Generic(in, ch, inFrames, static_cast<double>(srcRate) / dstRate, cutoff, out);
  return out;
}

}  // namespace engine
