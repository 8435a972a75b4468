// The frame loop in real time (not --fast): a screen that stands still
// costs no frames, a timer or a tap wakes it. Everything here counts frames
// and presents; nothing measures time.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "engine/anim/tweens.h"
#include "engine/audio/audio_engine.h"
#include "engine/core/frame_updates.h"
#include "engine/core/task.h"
#include "engine/core/time.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/image.h"
#include "engine/ui/node_tweens.h"
#include "engine/ui/text.h"

using namespace engine;

namespace {

// A small screen that fades in: a panel with a label.
struct StillScreen {
  Image* panel;
  Text* label;
  explicit StillScreen(Runtime& rt) {
    Canvas& canvas = rt.CreateCanvas("Screen");
    panel = &canvas.Add<Image>("Panel");
    panel->FillParent(40, 40, 40, 40);
    panel->SetColor(Color::Hex(0xFFF8EE));
    panel->SetAlpha(0);
    label = &panel->Add<Text>("Label");
    label->FillParent(20, 20, 20, 20);
    label->SetText("Bitte würfeln");
    DoFade(*panel, 1, 0.2).SetEase(Ease::Linear);
  }
};

std::unique_ptr<Runtime> RealTime(bool headless) {
  Time::Reset();
  RuntimeConfig cfg;
  cfg.headless = headless;
  cfg.width = 540;
  cfg.height = 960;
  std::string error;
  auto rt = Runtime::Create(cfg, &error);
  if (!rt) ADD_FAILURE() << error;
  return rt;
}

Task<> LaterSay(Text* label, double seconds, AudioEngine* audio, double* audioLag, bool* done) {
  co_await WaitForSeconds(seconds);
  label->SetText("Jetzt du!");
  *audioLag = audio->DspTime() - Time::Now();
  *done = true;
}

}  // namespace

TEST(IdleLoop, AStillScreenPresentsNothingAndATimerWakesItWithTheAudioClockCurrent) {
  auto rt = RealTime(true);
  ASSERT_TRUE(rt);
  // A pumped mixer (no sound device) fed by the frame loop, as the app feeds it.
  AudioEngine audio({.mode = AudioMode::Pumped});
  rt->audioPump.Connect([&audio] { audio.Pump(Time::Now()); });
  StillScreen screen(*rt);
  TaskRunner tasks;
  double audioLag = -1;
  bool said = false;
  tasks.Start(LaterSay(screen.label, 2.0, &audio, &audioLag, &said));

  rt->Run(0.5);  // the fade-in is over
  const std::uint64_t presents = rt->GetDisplay().PresentCount(), frames = rt->Stats().frames;
  rt->Run(1.2);  // nothing moves, the task still waits
  EXPECT_FALSE(said);
  EXPECT_EQ(rt->GetDisplay().PresentCount(), presents);
  EXPECT_LT(rt->Stats().frames - frames, 5u);  // 72 at the frame rate

  rt->Run(1.0);  // the task's time comes
  EXPECT_TRUE(said);
  EXPECT_EQ(rt->GetDisplay().PresentCount(), presents + 1);  // the new text, once
  EXPECT_LT(rt->Stats().frames - frames, 10u);
  // What the task scheduled on the audio clock after the long sleep would
  // start now, not a sleep too early.
  EXPECT_NEAR(audioLag, 0, 1e-3);
}

TEST(IdleLoop, AComponentThatAsksForFramesGetsThemAndTheLoopSleepsWhenItStops) {
  auto rt = RealTime(true);
  ASSERT_TRUE(rt);
  StillScreen screen(*rt);
  int asked = 0;
  UpdateSubscription sweep = FrameUpdates::Add(UpdatePhase::Update, [&] {
    if (asked >= 20) return;
    ++asked;
    screen.label->SetText("Laden " + std::to_string(asked));
    FrameUpdates::RequestFrame();
  });
  rt->Run(1.0);
  EXPECT_EQ(asked, 20);
  const std::uint64_t frames = rt->Stats().frames;
  rt->Run(1.0);
  EXPECT_LT(rt->Stats().frames - frames, 4u);
}

TEST(IdleLoop, ATapWakesTheSleepingLoopForTheVeryNextFrame) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  auto rt = RealTime(false);
  if (!rt) GTEST_SKIP() << "no window here";
  StillScreen screen(*rt);
  rt->Run(0.4);  // faded in, asleep from here on
  ASSERT_FALSE(Tweens::AnyRunning());

  // What the end of the last frame saw, kept when the tap comes, and what
  // the tap's frame sees.
  FrameStats lastFrame, beforeTap, atTap;
  UpdateSubscription watch = FrameUpdates::Add(UpdatePhase::Late, [&] { lastFrame = rt->Stats(); });
  screen.panel->Events().down.Connect([&](PointerEvent&) {
    beforeTap = lastFrame;
    atTap = rt->Stats();
    rt->RequestQuit();
  });
  std::atomic<bool> stop{false};
  std::thread finger([&stop] {
    // A finger comes down on the screen once the loop sleeps; nothing else
    // is due, so only the event can end that sleep before the deadline.
    for (int i = 0; i < 50 && !stop; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.which = 0;
    e.button.x = 270;
    e.button.y = 480;
    SDL_PushEvent(&e);
  });
  rt->Run(30);  // ends with the tap
  stop = true;
  finger.join();
  ASSERT_GT(atTap.frames, 0u) << "the tap never arrived";
  EXPECT_EQ(atTap.frames, beforeTap.frames + 1);          // the first frame after the sleep took it in
  EXPECT_EQ(atTap.eventWakes, beforeTap.eventWakes + 1);  // and the tap is what ended the sleep
}
