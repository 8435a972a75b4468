#include "audio/idle_moderation.h"

#include "ui_audio_world.h"

using namespace spl;
using namespace audiotest;
using engine::ClipReference;

namespace {

class Idle : public UiAudioWorld {
 protected:
  void SetUp() override {
    UiAudioWorld::SetUp();
    ClipFiles& f = ClipFiles::Get();
    f.Voice("Voice/Test/Idle1", "Na, wer traut sich?");
    f.Voice("Voice/Test/Idle2", "Tippt auf eure Farbe");
    f.Install();
    idle.clips = {ClipReference("Voice/Test/Idle1"), ClipReference("Voice/Test/Idle2")};
    ASSERT_TRUE(audio.StartCapture());
  }
  std::vector<nlohmann::json> Reminders() const { return Traced("audio.clip"); }
  // Runs frames until a reminder was scheduled or `seconds` have passed.
  void RunUntilReminder(double seconds) {
    const double end = engine::Time::Now() + seconds;
    while (engine::Time::Now() < end && Reminders().empty()) Frame();
  }

  IdleModeration idle;
};

}  // namespace

TEST_F(Idle, SomeoneWhoKeepsTappingNeverHearsTheReminder) {
  idle.Play(2.0);
  for (int i = 0; i < 12; ++i) {  // a tap every 3 s for 36 s
    TapSomewhere();
    RunFor(3.0);
  }
  EXPECT_TRUE(Reminders().empty());
  EXPECT_TRUE(idle.IsWaiting());

  // Ten seconds after the last touch the reminder starts (its load takes a frame).
  TapSomewhere();
  const double lastTouch = engine::Time::Now();
  RunUntilReminder(12.0);
  ASSERT_EQ(Reminders().size(), 1u);
  EXPECT_NEAR(Reminders()[0]["t"].get<double>() - lastTouch, 10.0, 2.5 / 60);
  const std::string spoken = Reminders()[0]["address"];
  EXPECT_TRUE(spoken == "Voice/Test/Idle1" || spoken == "Voice/Test/Idle2") << spoken;
  EXPECT_FALSE(idle.IsWaiting());

  // Once per Play: nothing more however long it stays quiet.
  RunFor(30.0);
  EXPECT_EQ(Reminders().size(), 1u);
}

TEST_F(Idle, TheReminderWaitsForTheIntroductionToEnd) {
  idle.Play(15.0);  // the screen's introduction is 15 s long
  RunUntilReminder(40.0);
  ASSERT_EQ(Reminders().size(), 1u);
  EXPECT_NEAR(Reminders()[0]["t"].get<double>(), 25.0, 3.0 / 60);
  // What was scheduled is heard: the reminder's clip, from its start.
  const engine::ClipPtr clip = idle.audioSequence->Clips()[0];
  RunFor(clip->Length() + 0.1);
  EXPECT_TRUE(HeardAt(clip, FrameOf(Reminders()[0]["start"].get<double>())));
}

TEST_F(Idle, LeavingTheScreenSilencesTheReminderInEveryState) {
  struct Case {
    const char* name;
    double leaveAfter;  // seconds after Play; < 0: while the clip is loading
    bool loaded;        // FadeOut has a reminder to fade
    bool spoken;        // it had started to speak
  };
  // Play(2) with the default delay of 10 s: the reminder starts after 12 s.
  const std::vector<Case> cases = {
      {"waiting for the introduction", 1.0, false, false},
      {"waiting for inactivity", 6.0, false, false},
      {"loading", -1.0, true, false},
      {"speaking", 12.5, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    idle.audioSequence.reset();
    traced.clear();
    idle.Play(2.0);
    if (c.leaveAfter >= 0) {
      RunFor(c.leaveAfter);
    } else {
      while (!idle.audioSequence) Frame();  // the load has started; it ends next frame
      EXPECT_EQ(idle.audioSequence->Count(), 0u);
    }
    EXPECT_EQ(Reminders().size(), c.spoken ? 1u : 0u);
    std::optional<engine::Sequence> fade = idle.FadeOut();
    EXPECT_EQ(fade.has_value(), c.loaded);
    RunFor(0.3);  // the fade
    const std::int64_t quietFrom = audio.DspFrames();
    RunFor(20.0);
    EXPECT_EQ(Reminders().size(), c.spoken ? 1u : 0u);
    EXPECT_TRUE(SilentBetween(quietFrom, audio.DspFrames()));
    if (idle.audioSequence) {
      for (const SceneAudioSource& s : idle.audioSequence->AudioSources()) EXPECT_FALSE(s);
    }
  }
}
