#include "engine/audio/resample.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr int kZeroCrossings = 16;
constexpr int kTableSteps = 512;  // table entries per unit of the kernel argument

// The kernel sinc(t) * blackman(t) for t in [0, kZeroCrossings], tabulated
// once; read with linear interpolation between entries.
const std::vector<float>& KernelTable() {
  static const std::vector<float> table = [] {
    std::vector<float> t(kZeroCrossings * kTableSteps + 2, 0.0f);
    for (int i = 0; i <= kZeroCrossings * kTableSteps; ++i) {
      const double x = static_cast<double>(i) / kTableSteps;
      const double sinc = i == 0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
      const double w = std::numbers::pi * x / kZeroCrossings;
      const double blackman = 0.42 + 0.5 * std::cos(w) + 0.08 * std::cos(2 * w);
      t[static_cast<std::size_t>(i)] = static_cast<float>(sinc * blackman);
    }
    return t;
  }();
  return table;
}

inline float Kernel(const std::vector<float>& table, double t) {
  t = std::fabs(t) * kTableSteps;
  const auto i = static_cast<std::size_t>(t);
  if (i >= static_cast<std::size_t>(kZeroCrossings * kTableSteps)) return 0.0f;
  const float frac = static_cast<float>(t - static_cast<double>(i));
  return table[i] + (table[i + 1] - table[i]) * frac;
}

}  // namespace

std::int64_t ResampledFrames(std::int64_t frames, int srcRate, int dstRate) {
  if (frames <= 0 || srcRate <= 0 || dstRate <= 0) return 0;
  return static_cast<std::int64_t>(
      std::llround(static_cast<double>(frames) * dstRate / static_cast<double>(srcRate)));
}

std::vector<float> Resample(std::span<const float> in, int channels, int srcRate, int dstRate) {
  if (channels <= 0 || srcRate <= 0 || dstRate <= 0) return {};
  const auto ch = static_cast<std::size_t>(channels);
  const auto inFrames = static_cast<std::int64_t>(in.size() / ch);
  if (srcRate == dstRate) return std::vector<float>(in.begin(), in.begin() + inFrames * channels);

  const std::int64_t outFrames = ResampledFrames(inFrames, srcRate, dstRate);
  std::vector<float> out(static_cast<std::size_t>(outFrames) * ch, 0.0f);
  const auto& table = KernelTable();
  const double step = static_cast<double>(srcRate) / dstRate;  // input frames per output frame
  const double cutoff = std::min(1.0, static_cast<double>(dstRate) / srcRate);
  const double reach = kZeroCrossings / cutoff;  // half-width in input frames
  std::array<double, 8> acc{};
  const std::size_t accN = std::min<std::size_t>(ch, acc.size());

  for (std::int64_t j = 0; j < outFrames; ++j) {
    const double x = static_cast<double>(j) * step;
    const auto first = std::max<std::int64_t>(0, static_cast<std::int64_t>(std::floor(x - reach)) + 1);
    const auto last = std::min<std::int64_t>(inFrames - 1, static_cast<std::int64_t>(std::floor(x + reach)));
    acc.fill(0.0);
    for (std::int64_t i = first; i <= last; ++i) {
      const double w = cutoff * Kernel(table, cutoff * (x - static_cast<double>(i)));
      const float* s = in.data() + static_cast<std::size_t>(i) * ch;
      for (std::size_t c = 0; c < accN; ++c) acc[c] += w * s[c];
    }
    float* o = out.data() + static_cast<std::size_t>(j) * ch;
    for (std::size_t c = 0; c < accN; ++c) o[c] = static_cast<float>(acc[c]);
  }
  return out;
}

}  // namespace engine
