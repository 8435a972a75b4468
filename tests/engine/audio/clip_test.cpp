/*
 * Checks that encoded audio becomes two-channel samples at 48000 Hz of the right length, that
 * unusable input comes back as a failed load, and that the resampler keeps a tone intact. The
 * voice fixture supplies each mp3 together with the WAV it was encoded from, and that WAV, read
 * directly through libsndfile, is the yardstick for the decoded length. The resampler is measured
 * against computed sines, so it needs no files.
 */
#include "engine/audio/clip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>

#include "engine/audio/resample.h"
#include "engine/audio/voice_fixture.h"

using namespace engine;
using testing_audio::VoiceFiles;

namespace {

// A file that cannot be opened gives an empty vector, because the stream iterator then equals the
// end iterator at once.
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(Clip, Mp3DecodesToTheFramesOfItsWavAndConvertsTo48k) {
  for (const auto& [name, text] :
       {std::pair{"hallo", "Hallo"}, {"morgen", "Guten Morgen, liebe Spieler"}}) {
    SCOPED_TRACE(name);
    const auto mp3 = VoiceFiles::Get().Make(name, text);
    ASSERT_FALSE(mp3.empty()) << "espeak-ng or lame failed";
    // Make leaves the WAV beside the mp3, so this read has to come after it.
    const auto wav = VoiceFiles::Read(VoiceFiles::Get().Dir() / (std::string(name) + ".wav"));
    ASSERT_GT(wav.frames, 0);

    ClipLoad r = Clip::Load(mp3, std::string("Voice/") + name);
    ASSERT_TRUE(r) << r.error;
    const Clip& c = *r.clip;
    EXPECT_EQ(c.Name(), std::string("Voice/") + name);
    EXPECT_EQ(c.SourceFrames(), wav.frames);
    EXPECT_EQ(c.SourceRate(), wav.rate);
    EXPECT_EQ(c.SourceChannels(), 1);
    // The length is rounded to the nearest frame: 1000 frames at 22050 Hz are 2176.87 frames at
    // 48000 Hz and become 2177.
    EXPECT_EQ(c.Frames(), std::llround(static_cast<double>(wav.frames) * 48000 / wav.rate));
    EXPECT_DOUBLE_EQ(c.Length(), static_cast<double>(c.Frames()) / 48000);
    // Rounding moves the end by at most half a frame, so one frame of tolerance is enough.
    EXPECT_NEAR(c.Length(), static_cast<double>(wav.frames) / wav.rate, 1.0 / 48000);
    const std::vector<float> cS = c.Decode();
    ASSERT_EQ(cS.size(), static_cast<std::size_t>(c.Frames()) * 2);
    // Mono plays on both channels, and there is sound in it.
    float peak = 0;
    for (std::int64_t i = 0; i < c.Frames(); ++i) {
      ASSERT_EQ(cS[2 * i], cS[2 * i + 1]);
      peak = std::max(peak, std::fabs(cS[2 * i]));
    }
    EXPECT_GT(peak, 0.1f);

    // The same bytes from memory (as a bundle hands them over) give the same clip.
    const auto bytes = ReadBytes(mp3);
    ClipLoad m = Clip::FromMemory(bytes, "memory");
    ASSERT_TRUE(m) << m.error;
    ASSERT_EQ(m.clip->Frames(), c.Frames());
    EXPECT_EQ(m.clip->Decode(), cS);
  }
}

TEST(Clip, BrokenInputFailsWithAMessage) {
  const auto dir = VoiceFiles::Get().Dir();
  { std::ofstream(dir / "text.mp3") << "this is not an mp3 file at all, just some words\n"; }
  { std::ofstream(dir / "empty.wav"); }
  const auto mp3 = VoiceFiles::Get().Make("hallo", "Hallo");
  auto bytes = ReadBytes(mp3);
  bytes.resize(100);  // the header and hardly a frame

  EXPECT_FALSE(Clip::Load(dir / "missing.mp3"));
  for (const char* file : {"text.mp3", "empty.wav"}) {
    ClipLoad r = Clip::Load(dir / file);
    EXPECT_FALSE(r) << file;
    EXPECT_NE(r.error.find(file), std::string::npos) << r.error;
  }
  const std::vector<std::uint8_t> noise{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  EXPECT_FALSE(Clip::FromMemory(noise, "noise"));
  EXPECT_FALSE(Clip::FromMemory({}, "nothing"));
  // A truncated mp3 may decode to a few frames or fail; it must not crash.
  ClipLoad cut = Clip::FromMemory(bytes, "cut");
  if (cut) {
    // 4800 frames are a tenth of a second, more than 100 bytes of this mp3 should yield.
    EXPECT_LT(cut.clip->Frames(), 48000 / 10);
  }
  EXPECT_FALSE(Clip::FromSamples({}, 1, 22050, "none"));
  // One valid sample, so that the rate of 0 is the only thing wrong in the next call.
  const float one[] = {0.5f};
  EXPECT_FALSE(Clip::FromSamples(one, 1, 0, "no rate"));
}

TEST(Resample, KeepsASineAndDcAcrossRates) {
  struct Case {
    int from, to;
    double freq;
  };
  // 22050 to 48000 reduces to 147:320, while 22051 shares no factor with 48000 and cannot be
  // reduced. 96000 covers going down in rate.
  for (const Case& k : {Case{22050, 48000, 1000}, Case{44100, 48000, 3000}, Case{96000, 48000, 440},
                        Case{22051, 48000, 2000}}) {
    SCOPED_TRACE(std::to_string(k.from) + "->" + std::to_string(k.to));
    const int n = k.from / 2;  // half a second
    std::vector<float> in(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
      in[static_cast<std::size_t>(i)] =
          static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * k.freq * i / k.from));
    const auto out = Resample(in, 1, k.from, k.to);
    ASSERT_EQ(static_cast<std::int64_t>(out.size()), ResampledFrames(n, k.from, k.to));
    double worst = 0;
    // Away from the edges, where the input is cut off.
    for (std::size_t j = out.size() / 10; j < out.size() * 9 / 10; ++j) {
      // Output sample j lies at time j / to, so the same sine is evaluated there. A delay added by
      // the resampler would count as error, not only a change in level.
      const double want =
          0.5 * std::sin(2 * std::numbers::pi * k.freq * static_cast<double>(j) / k.to);
      worst = std::max(worst, std::fabs(out[j] - want));
    }
    EXPECT_LT(worst, 2e-3);
  }
  // A constant input must keep its level. The middle sample is compared because the ends are
  // affected by the cut-off input.
  const std::vector<float> dc(4000, 0.25f);
  const auto up = Resample(dc, 1, 22050, 48000);
  EXPECT_NEAR(up[up.size() / 2], 0.25f, 1e-3);
}
