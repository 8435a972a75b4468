// Levelling of the spoken clips: the loudness measure, the lead-in and the peak limit.
#include <gtest/gtest.h>

#include <cmath>

#include "loudness.h"

namespace {

content::MonoClip Tone(double seconds, double amplitude, double silenceAfter = 0, int rate = 22050) {
  content::MonoClip clip;
  clip.sampleRate = rate;
  const auto n = static_cast<std::size_t>(seconds * rate);
  for (std::size_t i = 0; i < n; ++i)
    clip.samples.push_back(static_cast<float>(amplitude * std::sin(2 * 3.14159265358979 * 1000.0 * i / rate)));
  clip.samples.resize(n + static_cast<std::size_t>(silenceAfter * rate), 0.0f);
  return clip;
}

TEST(Loudness, MeasuresAToneAsTheStandardSaysAndGatesSilence) {
  // A 1 kHz sine at full scale is -3.01 LUFS; at 0.1 it is 20 dB less.
  EXPECT_NEAR(content::IntegratedLoudness(Tone(3, 0.1)), -23.01, 0.05);
  EXPECT_NEAR(content::IntegratedLoudness(Tone(3, 0.1, 0, 48000)), -23.01, 0.05);
  // Silence after the speech does not pull the level down (ungated it would
  // be -29.4; the blocks across the tone's end count, as in ffmpeg's ebur128).
  EXPECT_NEAR(content::IntegratedLoudness(Tone(3, 0.1, 10)), -23.20, 0.05);
  // A clip shorter than one block is still measured.
  EXPECT_NEAR(content::IntegratedLoudness(Tone(0.2, 0.1)), -23.01, 0.2);
  EXPECT_EQ(content::IntegratedLoudness(Tone(0, 0, 2)), -70.0);
}

TEST(Loudness, WavRoundTripKeepsTheSamples) {
  const auto clip = Tone(0.1, 0.5);
  const auto back = content::ReadWav(content::WriteWav(clip));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->sampleRate, 22050);
  ASSERT_EQ(back->samples.size(), clip.samples.size());
  for (std::size_t i = 0; i < clip.samples.size(); ++i) EXPECT_NEAR(back->samples[i], clip.samples[i], 1.0 / 32000);
  EXPECT_FALSE(content::ReadWav("RIFF....WAVEnothing"));
}

TEST(Loudness, LeadInReplacesTheEnginesOwnSilence) {
  for (double before : {0.0, 0.01, 0.5}) {
    content::MonoClip clip;
    clip.samples.assign(static_cast<std::size_t>(before * 22050), 0.0f);
    const auto tone = Tone(0.2, 0.5);
    clip.samples.insert(clip.samples.end(), tone.samples.begin() + 1, tone.samples.end());  // starts above -50 dBFS
    content::SetLeadIn(clip, 0.15);
    const std::size_t lead = 3308;  // 0.15 s at 22050 Hz
    ASSERT_GT(clip.samples.size(), lead);
    for (std::size_t i = 0; i < lead; ++i) ASSERT_EQ(clip.samples[i], 0.0f) << before;
    EXPECT_NE(clip.samples[lead], 0.0f) << before;
    EXPECT_EQ(clip.samples.size(), lead + tone.samples.size() - 1) << before;
  }
}

TEST(Loudness, PeakLimitKeepsQuietSamplesAndStaysUnderTheCeiling) {
  auto clip = Tone(0.5, 1.4);  // would clip
  const auto original = clip;
  content::LimitPeaks(clip, -4.5, -1.5);
  const double knee = std::pow(10.0, -4.5 / 20), ceiling = std::pow(10.0, -1.5 / 20);
  EXPECT_LT(content::SamplePeak(clip), ceiling);
  for (std::size_t i = 0; i < clip.samples.size(); ++i) {
    if (std::fabs(original.samples[i]) <= knee) EXPECT_EQ(clip.samples[i], original.samples[i]);
    else EXPECT_GT(std::fabs(clip.samples[i]), knee);
    EXPECT_EQ(std::signbit(clip.samples[i]), std::signbit(original.samples[i]));
  }
}

}  // namespace
