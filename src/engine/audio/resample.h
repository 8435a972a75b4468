// resample.h — sample-rate conversion of decoded clips to the mixer rate.
//
// A windowed-sinc interpolator (Blackman window, 16 zero crossings each
// side): clean enough for voice and music, and it runs once per clip at load
// time, never in the mixer. Going down in rate, the filter's cutoff follows
// the lower Nyquist frequency so that nothing folds back.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace engine {

// Number of frames that `frames` input frames become at `dstRate`:
// round(frames * dstRate / srcRate).
std::int64_t ResampledFrames(std::int64_t frames, int srcRate, int dstRate);

// Converts interleaved samples with `channels` channels from `srcRate` to
// `dstRate` (both > 0). Returns ResampledFrames(...) frames, interleaved the
// same way. Equal rates copy. Samples outside the input count as silence.
std::vector<float> Resample(std::span<const float> interleaved, int channels, int srcRate,
                            int dstRate);

}  // namespace engine
