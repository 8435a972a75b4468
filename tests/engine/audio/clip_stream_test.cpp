// Long music is kept encoded and decoded while it plays: what the mixer hears
// must be sample for sample what a fully decoded clip gives, through loops,
// seeks and two voices on one clip, and the clip's length must not change.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <numbers>

#include "engine/audio/audio_engine.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/clip.h"
#include "engine/audio/voice_fixture.h"

using namespace engine;
using testing_audio::VoiceFiles;

namespace {

constexpr std::int64_t kFrames = static_cast<std::int64_t>(kStreamSeconds * kMixerRate) + 12345;

// A stereo Ogg Vorbis file at the mixer rate, just long enough to be
// streamed; the channels differ so that a swap would show.
std::filesystem::path MakeMusic() {
  const auto path = VoiceFiles::Get().Dir() / "music.ogg";
  if (std::filesystem::exists(path)) return path;
  SF_INFO info{};
  info.samplerate = kMixerRate;
  info.channels = 2;
  info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!f) return {};
  std::vector<float> s(static_cast<std::size_t>(kFrames) * 2);
  for (std::int64_t i = 0; i < kFrames; ++i) {
    const double t = static_cast<double>(i) / kMixerRate;
    s[i * 2] = static_cast<float>(0.4 * std::sin(2 * std::numbers::pi * 220 * t));
    s[i * 2 + 1] = static_cast<float>(0.3 * std::sin(2 * std::numbers::pi * 330 * t + 1));
  }
  sf_writef_float(f, s.data(), kFrames);
  sf_close(f);
  return path;
}

// The same file decoded by hand and kept in memory: the reference.
ClipPtr Kept(const std::filesystem::path& path) {
  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  if (!f) return nullptr;
  std::vector<float> s(static_cast<std::size_t>(info.frames) * 2);
  s.resize(static_cast<std::size_t>(sf_readf_float(f, s.data(), info.frames)) * 2);
  sf_close(f);
  return Clip::FromSamples(s, 2, kMixerRate, "kept").clip;
}

struct Streamed : ::testing::Test {
  AudioEngine audio{{.mode = AudioMode::Pumped}};
  double t = 0;
  ClipPtr music, kept;
  std::vector<float> ref;

  void SetUp() override {
    const auto path = MakeMusic();
    ASSERT_FALSE(path.empty());
    ClipLoad r = Clip::Load(path, "Music/Test");
    ASSERT_TRUE(r) << r.error;
    music = r.clip;
    kept = Kept(path);
    ASSERT_TRUE(kept);
    ref = kept->Decode();
    ASSERT_TRUE(audio.StartCapture());
  }
  void RunFor(double seconds) {
    const double end = t + seconds;
    while (t < end - 1e-9) {
      t = std::min(end, t + 1.0 / 60);
      audio.Pump(t);
    }
  }
  float Heard(std::int64_t f, int ch) const {
    return audio.Captured()[static_cast<std::size_t>(f - audio.CaptureStartFrame()) * 2 + ch];
  }
  float Ref(std::int64_t frame, int ch) const { return ref[static_cast<std::size_t>(frame) * 2 + ch]; }
};

}  // namespace

TEST_F(Streamed, KeepsTheLengthAndTheSamplesOfTheDecodedClip) {
  EXPECT_TRUE(music->Streamed());
  EXPECT_FALSE(kept->Streamed());
  EXPECT_EQ(music->Frames(), kFrames);
  EXPECT_EQ(music->Frames(), kept->Frames());
  EXPECT_DOUBLE_EQ(music->Length(), static_cast<double>(kFrames) / kMixerRate);
  EXPECT_LT(music->MemoryBytes(), kept->MemoryBytes() / 4);  // only the encoded bytes
  EXPECT_EQ(music->Decode(), ref);

  // A shorter clip at the mixer rate is kept; so is anything that needs resampling.
  const std::vector<float> brief(static_cast<std::size_t>(kMixerRate), 0.25f);
  EXPECT_FALSE(Clip::FromSamples(brief, 1, kMixerRate, "brief").clip->Streamed());

  // Reading out of order seeks: the same frames as reading straight through.
  std::unique_ptr<ClipStream> s = music->OpenStream();
  ASSERT_TRUE(s);
  for (const std::int64_t first : {kFrames / 2, std::int64_t{0}, std::int64_t{4097}, kFrames - 100}) {
    SCOPED_TRACE(first);
    std::vector<float> out(512, -9.0f);
    const int got = s->Read(first, 256, out.data());
    const int want = static_cast<int>(std::min<std::int64_t>(256, kFrames - first));
    ASSERT_EQ(got, want);
    for (int i = 0; i < want * 2; ++i) ASSERT_EQ(out[i], ref[static_cast<std::size_t>(first) * 2 + i]) << i;
    for (int i = want * 2; i < 512; ++i) ASSERT_EQ(out[i], 0.0f) << "past the end reads as silence";
  }
}

TEST_F(Streamed, PlaysLoopsSeeksAndOverlapsExactlyAsTheDecodedClip) {
  // A loop heard across its seam, sample for sample on both channels.
  {
    AudioSource loop({.clip = music, .loop = true, .group = "Music"});
    const std::int64_t start = audio.DspFrames();
    loop.Play();
    RunFor(music->Length() + 0.5);
    for (std::int64_t f = start; f < audio.DspFrames(); ++f)
      for (int ch = 0; ch < 2; ++ch) ASSERT_EQ(Heard(f, ch), Ref((f - start) % kFrames, ch)) << f;
    // A seek while playing continues from the new place.
    loop.SetTime(3.0);
    const std::int64_t seek = audio.DspFrames();
    RunFor(0.25);
    for (std::int64_t f = seek; f < audio.DspFrames(); ++f)
      ASSERT_EQ(Heard(f, 1), Ref(3 * kMixerRate + (f - seek), 1)) << f;
    loop.Stop();
  }
  // Two one-shots of one clip each read their own place.
  AudioSource shots({.group = "Sfx"});
  const std::int64_t s0 = audio.DspFrames();
  shots.PlayOneShot(music);
  RunFor(0.5);
  const std::int64_t s1 = audio.DspFrames();
  shots.PlayOneShot(music);
  RunFor(1.0);
  for (std::int64_t f = s1; f < audio.DspFrames(); ++f)
    ASSERT_FLOAT_EQ(Heard(f, 0), std::clamp(Ref(f - s0, 0) + Ref(f - s1, 0), -1.0f, 1.0f)) << f;
}
