// The speaker button that cuts a voice line short: a tap silences the line
// and ends the screen's wait, a second tap never reaches the next line, and
// a line whose length fixes a timing only goes quiet.
#include "ui/voice_skip_button.h"

#include "engine/ui/ui.h"
#include "ui_audio_world.h"

using namespace spl;
using namespace audiotest;

namespace {

engine::ClipPtr Exact(double seconds, const std::string& name) {
  std::vector<float> s(static_cast<std::size_t>(std::llround(seconds * engine::kMixerRate)), 0.5f);
  return engine::Clip::FromSamples(s, 1, engine::kMixerRate, name).clip;
}

class VoiceSkip : public UiAudioWorld {
 protected:
  void SetUp() override {
    UiAudioWorld::SetUp();
    skip = &VoiceSkipButton::Add(*canvas);
    first.Add(Exact(3, "first"));
    second.Add(Exact(2, "second"));
  }
  float Volume(const AudioSequence& s) { return s.AudioSources().front()->Volume(); }

  VoiceSkipButton* skip = nullptr;
  AudioSequence first, second;
};

// A screen's routine: the first line, then the second one once it has ended.
engine::Task<> TwoLines(VoiceSkipButton& skip, AudioSequence& a, AudioSequence& b, double* secondStart) {
  a.Play(0);
  skip.Speak(a);
  co_await skip.Wait(a.Length());
  b.Play(0);
  skip.Speak(b);
  *secondStart = engine::Time::Now();
}

}  // namespace

TEST_F(VoiceSkip, ATapEndsTheRunningLineOnceAndTheNextLinePlaysInFull) {
  double secondStart = -1;
  engine::TaskHandle h = runner.Start(TwoLines(*skip, first, second, &secondStart));
  RunFor(1);
  EXPECT_TRUE(skip->IsSpeaking());
  EXPECT_TRUE(skip->button.Interactable());
  const double tapped = engine::Time::Now();
  // Two taps in quick succession: the first cuts the first line, the second
  // lands while nothing may be cut.
  Tap(skip->button);
  Tap(skip->button);
  RunFor(0.5);
  EXPECT_FALSE(h.IsRunning());
  ASSERT_GE(secondStart, 0);
  EXPECT_LT(secondStart - tapped, 0.1);  // the screen went on at once, not after 3 s
  EXPECT_EQ(skip->SkipCount(), 1);
  EXPECT_FLOAT_EQ(Volume(first), 0);  // faded out
  EXPECT_FLOAT_EQ(Volume(second), 1);
  EXPECT_TRUE(skip->IsSpeaking());    // the second line can be cut in its turn
  // Left alone, the second line ends by itself and the button dims.
  RunFor(2.2);
  EXPECT_FALSE(skip->IsSpeaking());
  EXPECT_FALSE(skip->button.Interactable());
  EXPECT_FLOAT_EQ(skip->button.Alpha(), VoiceSkipButton::DIMMED_ALPHA);
  Tap(skip->button);
  EXPECT_EQ(skip->SkipCount(), 1);
}

TEST_F(VoiceSkip, ALineThatFixesATimingOnlyGoesQuiet) {
  int skipped = 0;
  engine::Connection c(skip->Skipped, [&] { ++skipped; });
  bool done = false;
  runner.Start([](VoiceSkipButton& s, AudioSequence& a, bool* d) -> engine::Task<> {
    a.Play(0);
    s.Speak(a, 0, true);
    co_await s.Wait(a.Length());
    *d = true;
  }(*skip, first, &done));
  RunFor(0.5);
  Tap(skip->button);
  RunFor(0.5);
  EXPECT_EQ(skipped, 1);
  EXPECT_FLOAT_EQ(Volume(first), 0);
  EXPECT_FALSE(done);  // the wait keeps its length
  RunFor(2.1);
  EXPECT_TRUE(done);
}
