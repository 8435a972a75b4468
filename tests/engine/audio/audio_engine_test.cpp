/*
 * Checks what the audio engine plays, down to single samples. In pumped mode the clock moves when
 * Pump is given a later time, and the capture keeps the interleaved stereo output, so a test can
 * start sources, run for a while and compare the captured frames with the decoded clip. Changes to
 * a source take effect from the next frame rendered, which is why tests note DspFrames right
 * beside a call. The device tests let a callback thread drive the clock, or keep the device from
 * opening so that the engine falls back to pumped mode.
 */
#include "engine/audio/audio_engine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <thread>

#include "engine/audio/audio_source.h"
#include "engine/audio/voice_fixture.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"

using namespace engine;
using testing_audio::VoiceFiles;

namespace {

// Uses EXPECT because ASSERT cannot leave a function that returns a value, so a failed load still
// reaches the caller, which has to check the clip itself.
ClipPtr Voice(const std::string& name, const std::string& text) {
  const auto mp3 = VoiceFiles::Get().Make(name, text);
  ClipLoad r = Clip::Load(mp3, "Voice/" + name);
  EXPECT_TRUE(r) << r.error;
  return r.clip;
}

// A constant level, so that gains and edges can be read off single samples.
ClipPtr Dc(float level, double seconds) {
  std::vector<float> s(static_cast<std::size_t>(seconds * kMixerRate), level);
  return Clip::FromSamples(s, 1, kMixerRate, "dc").clip;
}

// Rounds instead of cutting off, because a product of seconds and rate may come out just below the
// whole frame it stands for.
std::int64_t FrameOf(double seconds) { return std::llround(seconds * kMixerRate); }

struct Pumped : ::testing::Test {
  AudioEngine audio{{.mode = AudioMode::Pumped}};
  double t = 0;

  void SetUp() override { ASSERT_TRUE(audio.StartCapture()); }
  // Frames of 1/60 s, as the frame loop pumps them.
  void RunFor(double seconds) {
    const double end = t + seconds;
    // The tolerance keeps a rounding error in the summed steps from adding one more pump of almost
    // no length, and min keeps the last step from passing the end.
    while (t < end - 1e-9) {
      t = std::min(end, t + 1.0 / 60);
      audio.Pump(t);
    }
  }
  // Left channel of the captured frame at audio-clock frame `f`.
  float At(std::int64_t f) const {
    // Samples are interleaved left, right, so a frame's left sample sits at twice its offset from
    // the start of the capture. There is no range check: `f` must lie from CaptureStartFrame up
    // to, but not including, CapturedEnd.
    return audio.Captured()[static_cast<std::size_t>(f - audio.CaptureStartFrame()) * 2];
  }
  std::int64_t CapturedEnd() const {
    return audio.CaptureStartFrame() + static_cast<std::int64_t>(audio.Captured().size() / 2);
  }
  bool SilentBetween(std::int64_t from, std::int64_t to) const {
    for (std::int64_t f = from; f < to; ++f)
      if (At(f) != 0.0f) return false;
    return true;
  }
};

// First frame whose left sample exceeds `threshold`, from `from` on.
std::int64_t Onset(const std::vector<float>& interleaved, std::int64_t from, float threshold) {
  // Counts in frames and looks at left samples, hence the half size and the doubled index. Returns
  // -1 when nothing is loud enough; `from` must not be negative, as it is cast to an unsigned
  // index.
  for (std::size_t i = static_cast<std::size_t>(from); i < interleaved.size() / 2; ++i)
    if (std::fabs(interleaved[2 * i]) > threshold) return static_cast<std::int64_t>(i);
  return -1;
}

}  // namespace

TEST_F(Pumped, ClipsScheduledBackToBackStartAtTheirExactSamples) {
  ClipPtr a = Voice("hallo", "Hallo");
  ClipPtr b = Voice("morgen", "Guten Morgen, liebe Spieler");
  ASSERT_TRUE(a && b);
  std::vector<nlohmann::json> traced;
  Trace::SetListener([&](const nlohmann::json& line) {
    if (line["ev"] == "audio.clip") traced.push_back(line);
  });
  AudioSource sa({.clip = a}), sb({.clip = b});
  RunFor(0.2);

  // As a voice sequence does it: start after a delay, 0.25 s between clips.
  const double ta = audio.DspTime() + 0.3;
  const double tb = ta + a->Length() + 0.25;
  // The 7 comes back as "seq" in the trace line, while the source started without a number traces
  // null.
  sa.PlayScheduled(ta, 7);
  sb.PlayScheduled(tb);
  EXPECT_TRUE(sa.IsPlaying());
  // RunFor takes a duration, not an end time, so the time already pumped is subtracted.
  RunFor(tb + b->Length() + 0.1 - t);
  Trace::SetListener(nullptr);
  EXPECT_FALSE(sa.IsPlaying());
  EXPECT_FALSE(sb.IsPlaying());

  // What was heard, read back from the WAV file.
  const auto wavPath = VoiceFiles::Get().Dir() / "sequence.wav";
  ASSERT_TRUE(audio.WriteCapture(wavPath));
  const auto wav = VoiceFiles::Read(wavPath);
  ASSERT_EQ(wav.rate, 48000);
  ASSERT_EQ(wav.channels, 2);
  ASSERT_EQ(wav.samples.size(), audio.Captured().size());

  // Capture began at frame 0, so an engine frame is also a frame of the WAV data, and twice its
  // number is the index of its left sample.
  const std::int64_t startA = FrameOf(ta), startB = FrameOf(tb);
  // The gap of 0.25 s is 12000 frames at 48000 frames per second.
  EXPECT_EQ(startB - startA, a->Frames() + 12000);
  const float thr = 0.02f;
  const std::vector<float> aS = a->Decode();
  const std::vector<float> bS = b->Decode();
  EXPECT_EQ(Onset(wav.samples, 0, thr), startA + Onset(aS, 0, thr));
  EXPECT_EQ(Onset(wav.samples, startA + a->Frames(), thr), startB + Onset(bS, 0, thr));
  // Sample for sample: silence, clip a, the gap, clip b, silence.
  for (std::int64_t i = 0; i < a->Frames() * 2; ++i)
    ASSERT_EQ(wav.samples[static_cast<std::size_t>(startA * 2 + i)],
              aS[static_cast<std::size_t>(i)])
        << i;
  for (std::int64_t i = 0; i < b->Frames() * 2; ++i)
    ASSERT_EQ(wav.samples[static_cast<std::size_t>(startB * 2 + i)],
              bS[static_cast<std::size_t>(i)])
        << i;
  EXPECT_TRUE(SilentBetween(0, startA));
  EXPECT_TRUE(SilentBetween(startA + a->Frames(), startB));
  EXPECT_TRUE(SilentBetween(startB + b->Frames(), CapturedEnd()));

  ASSERT_EQ(traced.size(), 2u);
  EXPECT_EQ(traced[0]["seq"], 7);
  EXPECT_EQ(traced[0]["address"], "Voice/hallo");
  // The trace gives the start rounded to a whole frame, not the time that was asked for.
  EXPECT_DOUBLE_EQ(traced[0]["start"].get<double>(), static_cast<double>(startA) / 48000);
  EXPECT_DOUBLE_EQ(traced[0]["length"].get<double>(), a->Length());
  EXPECT_TRUE(traced[1]["seq"].is_null());
  EXPECT_EQ(traced[1]["address"], "Voice/morgen");
}

TEST_F(Pumped, OneShotsOverlapWhilePlayRestarts) {
  ClipPtr a = Voice("hallo", "Hallo");
  ASSERT_TRUE(a);
  AudioSource shots({.group = "Sfx"});
  shots.PlayOneShot(a);
  RunFor(0.1);
  shots.PlayOneShot(a);
  EXPECT_TRUE(shots.IsPlaying());
  RunFor(a->Length() + 0.2);
  EXPECT_FALSE(shots.IsPlaying());
  const std::int64_t lag = FrameOf(0.1);
  const std::vector<float> aS = a->Decode();
  for (std::int64_t f = 0; f < a->Frames() + lag; ++f) {
    // The expected output is the sum of two copies, the second 4800 frames later. It is clamped,
    // since two voices together may pass full scale.
    const float first = f < a->Frames() ? aS[f * 2] : 0.0f;
    const float second = f >= lag ? aS[(f - lag) * 2] : 0.0f;
    ASSERT_NEAR(At(f), std::clamp(first + second, -1.0f, 1.0f), 1e-6f) << f;
  }

  // Play, unlike a one-shot, replaces what the source played before.
  AudioSource music({.clip = a});
  // The next frame to be rendered, and thus where a Play called now begins.
  const std::int64_t s0 = audio.DspFrames();
  music.Play();
  RunFor(0.1);
  const std::int64_t s1 = audio.DspFrames();
  music.Play();
  RunFor(a->Length() + 0.1);
  for (std::int64_t f = s1; f < s1 + a->Frames(); ++f)
    ASSERT_EQ(At(f), aS[(f - s1) * 2]) << f;
  EXPECT_TRUE(SilentBetween(s1 + a->Frames(), CapturedEnd()));
  EXPECT_EQ(At(s0 + 100), aS[200]);
}

TEST(AudioMixer, LevelsInDecibelsMultiplyAlongGroups) {
  struct Case {
    const char* name;
    const char* group;
    std::vector<std::pair<const char*, float>> levels;
    float volume;
    float gain;
  };
  // The gain is 10^(dB/20): -6 dB gives 0.50119, and two such levels in nested groups give 0.50119
  // * 0.50119 = 0.25119. At -80 dB the factor is 0, so one switched-off parameter silences its
  // group whatever the other parameter says.
  const std::vector<Case> cases = {
      {"0 dB is full volume", "Sfx", {{"SfxVolume", 0}}, 1, 1},
      {"-6 dB is half amplitude", "Sfx", {{"SfxVolume", -6}}, 1, 0.50119f},
      {"-80 dB is silence", "Sfx", {{"SfxVolume", -80}}, 1, 0},
      {"below -80 is silence too", "Music", {{"MusicVolume", -200}}, 1, 0},
      {"source volume scales", "Music", {{"MusicVolume", 0}}, 0.5f, 0.5f},
      {"other group untouched", "Music", {{"SfxVolume", -80}}, 1, 1},
      {"switch off beats volume 0", "Music", {{"MusicEnabled", -80}, {"MusicVolume", 0}}, 1, 0},
      {"switch on again", "Music", {{"MusicEnabled", -80}, {"MusicEnabled", 0}}, 1, 1},
      {"nested groups multiply", "Voice", {{"MasterVolume", -6}, {"VoiceVolume", -6}}, 1, 0.25119f},
  };
  const ClipPtr dc = Dc(0.8f, 0.2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new engine for each case, so that no level set by one case carries over to the next.
    AudioEngine audio({.mode = AudioMode::Pumped});
    ASSERT_TRUE(audio.AddParameter("MusicEnabled", "Music"));
    ASSERT_TRUE(audio.AddParameter("MasterVolume", "Master"));
    ASSERT_TRUE(audio.AddGroup("Voice"));
    ASSERT_TRUE(audio.AddParameter("VoiceVolume", "Voice"));
    for (const auto& [param, db] : c.levels) ASSERT_TRUE(audio.SetFloat(param, db));
    EXPECT_FLOAT_EQ(*audio.GetFloat(c.levels.back().first),
                    std::max(c.levels.back().second, -80.0f));
    audio.Pump(0.05);  // past the 10 ms ramp
    AudioSource s({.clip = dc, .volume = c.volume, .group = c.group});
    ASSERT_TRUE(audio.StartCapture());
    s.Play();
    // Renders from 0.05 to 0.1 s, which is less than the clip's 0.2 s, so the last sample still
    // carries the level.
    audio.Pump(0.1);
    const auto& cap = audio.Captured();
    ASSERT_FALSE(cap.empty());
    EXPECT_NEAR(cap[0] / 0.8f, c.gain, 1e-4f);
    EXPECT_NEAR(cap[cap.size() - 1] / 0.8f, c.gain, 1e-4f);
  }
  AudioEngine audio({.mode = AudioMode::Pumped});
  EXPECT_FALSE(audio.SetFloat("NoSuchParameter", 0));
  EXPECT_FALSE(audio.GetFloat("NoSuchParameter"));
  EXPECT_FALSE(audio.AddGroup("Music"));         // exists
  EXPECT_FALSE(audio.AddGroup("X", "Nowhere"));  // no parent
  EXPECT_FALSE(audio.AddParameter("MusicVolume", "Music"));
  EXPECT_FALSE(audio.AddParameter("Y", "Nowhere"));
}

TEST_F(Pumped, LevelChangesRampInsteadOfClicking) {
  const ClipPtr dc = Dc(0.5f, 1.0);
  AudioSource music({.clip = dc, .loop = true, .group = "Music"});
  music.Play();
  RunFor(0.1);
  // In frames: muted at 4800, unmuted with the source at half volume at 7200, raised to full
  // volume at 9600. A ramp takes 10 ms, or 480 frames, so each one ends within its stretch of 2400
  // frames.
  const std::int64_t changed = audio.DspFrames();
  audio.SetFloat("MusicVolume", -80);
  RunFor(0.05);
  music.SetVolume(0.5f);  // while muted by its group
  audio.SetFloat("MusicVolume", 0);
  RunFor(0.05);
  const std::int64_t louder = audio.DspFrames();
  music.SetVolume(1.0f);  // while sounding: ramps as well
  RunFor(0.05);
  float worstStep = 0;
  // Starts one frame in, as each frame is compared with the one before; the clip's own start at
  // frame 0 is thus not counted as a step. A ramp of 0.5 spread over 480 frames moves by about
  // 0.001 a frame, well under the limit.
  for (std::int64_t f = audio.CaptureStartFrame() + 1; f < CapturedEnd(); ++f)
    worstStep = std::max(worstStep, std::fabs(At(f) - At(f - 1)));
  EXPECT_LT(worstStep, 0.005f);  // a jump would be 0.5
  EXPECT_EQ(At(changed - 1), 0.5f);
  EXPECT_GT(At(changed + 200), 0.0f);  // still on its way down
  EXPECT_EQ(At(changed + 600), 0.0f);  // down after 10 ms
  EXPECT_NEAR(At(louder - 1), 0.25f, 1e-6f);
  EXPECT_LT(At(louder + 100), 0.45f);
  EXPECT_NEAR(At(CapturedEnd() - 1), 0.5f, 1e-6f);
}

TEST_F(Pumped, StopLoopAndScheduledEnd) {
  const ClipPtr dc = Dc(0.5f, 0.5);
  AudioSource s({.clip = dc});
  RunFor(0.5);

  // A time in the past starts at once.
  s.PlayScheduled(0.1);
  // The source starts at the next frame to be rendered, 24000 here, and not at frame 4800, where
  // 0.1 s would lie.
  const std::int64_t start = audio.DspFrames();
  RunFor(0.2);
  EXPECT_TRUE(s.IsPlaying());
  EXPECT_EQ(s.TimeSamples(), audio.DspFrames() - start);
  EXPECT_NEAR(s.Time(), 0.2, 1e-9);
  EXPECT_EQ(At(start - 1), 0.0f);
  EXPECT_EQ(At(start), 0.5f);

  const std::int64_t stopped = audio.DspFrames();
  s.Stop();
  EXPECT_FALSE(s.IsPlaying());
  RunFor(0.1);
  EXPECT_EQ(At(stopped - 1), 0.5f);
  EXPECT_TRUE(SilentBetween(stopped, CapturedEnd()));
  EXPECT_EQ(s.TimeSamples(), 0);

  // Looping runs on over the end; switched off, it ends with its pass.
  s.SetLoop(true);
  const std::int64_t loopStart = audio.DspFrames();
  s.Play();
  RunFor(1.2);
  EXPECT_TRUE(s.IsPlaying());
  EXPECT_TRUE(!SilentBetween(loopStart, CapturedEnd()));
  for (std::int64_t f = loopStart; f < CapturedEnd(); ++f) ASSERT_EQ(At(f), 0.5f) << f;
  s.SetLoop(false);
  RunFor(0.5);
  EXPECT_FALSE(s.IsPlaying());
  // After 1.2 s the 0.5 s clip is in its third pass. SetLoop(false) lets that pass finish, so the
  // sound ends 3 * 24000 = 72000 frames after loopStart.
  const std::int64_t passEnd = loopStart + 3 * dc->Frames();
  EXPECT_EQ(At(passEnd - 1), 0.5f);
  EXPECT_TRUE(SilentBetween(passEnd, CapturedEnd()));

  // An end time cuts the playback at its exact frame.
  const double from = audio.DspTime() + 0.1;
  s.PlayScheduled(from);
  // 0.125 s is 6000 frames, well inside the clip's 24000, so it is the end time that cuts the
  // sound. The end frame itself is already silent.
  s.SetScheduledEndTime(from + 0.125);
  RunFor(0.5);
  EXPECT_EQ(At(FrameOf(from) - 1), 0.0f);
  EXPECT_EQ(At(FrameOf(from)), 0.5f);
  EXPECT_EQ(At(FrameOf(from + 0.125) - 1), 0.5f);
  EXPECT_TRUE(SilentBetween(FrameOf(from + 0.125), CapturedEnd()));
  EXPECT_FALSE(s.IsPlaying());
}

TEST_F(Pumped, DestroyingAPlayingSourceSilencesItAndFreesItsClip) {
  ClipPtr clip = Dc(0.5f, 1.0);
  std::weak_ptr<const Clip> watch = clip;
  auto s = std::make_unique<AudioSource>(AudioSourceTemplate{.clip = clip, .loop = true});
  s->Play();
  s->PlayOneShot(clip);
  clip.reset();
  RunFor(0.1);
  const std::int64_t gone = audio.DspFrames();
  s.reset();
  EXPECT_FALSE(watch.expired());  // the mixer still holds it until it hears of the removal
  RunFor(0.1);
  // The looping clip and the one-shot sounded together, 0.5 + 0.5, so the silence after this frame
  // shows that both were removed.
  EXPECT_EQ(At(gone - 1), 1.0f);
  EXPECT_TRUE(SilentBetween(gone, CapturedEnd()));
  EXPECT_TRUE(watch.expired());

  // A source that outlives its engine is inert, not dangling.
  auto engine = std::make_unique<AudioEngine>(AudioSettings{.mode = AudioMode::Pumped});
  AudioSource orphan({.clip = Dc(0.5f, 0.1)}, engine.get());
  orphan.Play();
  engine.reset();
  orphan.Play();
  orphan.SetVolume(0.1f);
  EXPECT_FALSE(orphan.IsPlaying());
}

TEST(AudioDevice, CallbackThreadSurvivesSourcesComingAndGoing) {
  AudioEngine audio({.mode = AudioMode::Device, .deviceBufferFrames = 256});
  if (!audio.HasDevice()) GTEST_SKIP() << "no SDL audio driver (tests use SDL_AUDIODRIVER=dummy)";
  EXPECT_EQ(audio.Mode(), AudioMode::Device);
  EXPECT_FALSE(audio.StartCapture());
  ClipPtr clip = Dc(0.3f, 0.05);
  std::weak_ptr<const Clip> watch = clip;
  std::vector<std::unique_ptr<AudioSource>> sources;
  // Real time bounds the loop, so a callback that never runs fails the check below instead of
  // hanging the test.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  int round = 0;
  while (audio.DspTime() < 0.25 && std::chrono::steady_clock::now() < deadline) {
    for (int i = 0; i < 4; ++i) {
      auto s = std::make_unique<AudioSource>(AudioSourceTemplate{.clip = clip, .loop = i % 2 == 0});
      s->PlayScheduled(audio.DspTime() + 0.001 * i);
      s->PlayOneShot(clip, 0.5f);
      s->SetVolume(0.2f * i);
      if (i == 3) continue;  // destroyed at once, while its commands are in flight
      sources.push_back(std::move(s));
    }
    if (sources.size() > 12) sources.erase(sources.begin(), sources.begin() + 6);
    // The time given is always 0, so the clock that ends this loop has to be moved by the callback
    // thread.
    audio.Pump(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ++round;
  }
  EXPECT_GE(audio.DspTime(), 0.25) << "the callback did not run";
  sources.clear();
  clip.reset();
  // The mixer learns of the removal some time after the sources are gone, so the clip may outlive
  // them briefly. Waits up to 300 * 10 ms = 3 s and stops as soon as the clip is freed.
  for (int i = 0; i < 300 && !watch.expired(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    audio.Pump(0);
  }
  EXPECT_TRUE(watch.expired()) << "after " << round << " rounds";
}

TEST(AudioDevice, WithoutADeviceTheEngineRunsPumpedAndSaysSoOnce) {
  const char* before = std::getenv("SDL_AUDIODRIVER");
  // Copied, because the setenv below may invalidate the pointer that getenv returned.
  const std::string saved = before ? before : "";
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  int warnings = 0;
  Log::SetQuiet(true);
  Log::SetCapture(
      [&](LogLevel level, std::string_view) { warnings += level == LogLevel::Warning; });
  {
    // Lives in its own block, so the engine is destroyed while warnings are still counted and
    // before the driver variable is restored.
    AudioEngine audio({.mode = AudioMode::Device});
    EXPECT_FALSE(audio.HasDevice());
    EXPECT_EQ(audio.Mode(), AudioMode::Pumped);
    AudioSource s({.clip = Dc(0.5f, 2.0)});
    s.Play();
    audio.Pump(1.0);
    EXPECT_EQ(audio.DspFrames(), 48000);
    EXPECT_DOUBLE_EQ(audio.DspTime(), 1.0);
    EXPECT_TRUE(s.IsPlaying());
    EXPECT_EQ(s.TimeSamples(), 48000);
    audio.Pump(0.5);  // the clock never runs back
    EXPECT_EQ(audio.DspFrames(), 48000);
  }
  Log::SetCapture(nullptr);
  Log::SetQuiet(false);
  // A variable that was not set has to be removed again, because setting it to an empty string
  // would not be the same state.
  if (before)
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  else
    unsetenv("SDL_AUDIODRIVER");
  EXPECT_EQ(warnings, 1);
}
