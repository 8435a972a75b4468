#include "audio/button_click_sound_trigger.h"
#include "audio/click_sound_trigger.h"
#include "ui_audio_world.h"

using namespace spl;
using namespace audiotest;
using engine::ClipReference;

namespace {

class Clicks : public UiAudioWorld {
 protected:
  void SetUp() override {
    UiAudioWorld::SetUp();
    ClipFiles& f = ClipFiles::Get();
    f.Tone("Sfx/Click/Button", "0.05 square 1800 vol 0.3");
    f.Install();
    click = engine::Assets::LoadAsync<engine::Clip>("Sfx/Click/Button").Result();
    ASSERT_TRUE(click);
    ASSERT_TRUE(audio.StartCapture());
  }
  // How many clicks were heard since frame `from`: each must be the clip
  // exactly (two at once would sound twice as loud).
  int ClicksHeardSince(std::int64_t from) {
    RunFor(0.2);
    int count = 0;
    for (std::int64_t f = from; f < audio.DspFrames(); ++f) {
      if (At(f) == 0.0f) continue;
      if (!HeardAt(click, f)) return -1;
      ++count;
      f += click->Frames() - 1;
    }
    return count;
  }
  engine::Button& NavigationButton(const char* name, float y) {
    auto& b = canvas->Add<engine::Button>(name);
    b.Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, y}, {400, 160});
    return b;
  }
  engine::ClipPtr click;
};

}  // namespace

TEST_F(Clicks, ANavigationButtonClicksOncePerTapAfterItsListenersWereReplaced) {
  engine::Button& next = NavigationButton("Next", -600);
  ButtonClickSoundTrigger trigger(next, ClipReference("Sfx/Click/Button"));
  trigger.Init();
  int first = 0, second = 0;
  next.onClick.Connect([&] { ++first; });

  std::int64_t from = audio.DspFrames();
  Tap(next);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(ClicksHeardSince(from), 1);

  // The shared interface removes every listener and re-attaches the sound;
  // the next screen binds its own handler.
  next.onClick.DisconnectAll();
  trigger.Init();
  next.onClick.Connect([&] { ++second; });
  for (int tap = 1; tap <= 3; ++tap) {
    from = audio.DspFrames();
    Tap(next);
    EXPECT_EQ(ClicksHeardSince(from), 1) << tap;
  }
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 3);

  // Init again without removing: still one click per tap.
  trigger.Init();
  from = audio.DspFrames();
  Tap(next);
  EXPECT_EQ(ClicksHeardSince(from), 1);

  // Switched-off sound effects silence the click, not the handler.
  manager->SetSfxEnabled(false);
  RunFor(0.05);
  from = audio.DspFrames();
  Tap(next);
  EXPECT_EQ(ClicksHeardSince(from), 0);
  EXPECT_EQ(second, 5);
}

TEST_F(Clicks, AnyClickableElementCanClickAndANonButtonGetsNoButtonSound) {
  auto& card = canvas->Add<engine::Image>("Card");
  card.Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 300}, {300, 300});
  auto& label = canvas->Add<engine::Image>("Label");
  label.Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, -300}, {300, 300});
  {
    ClickSoundTrigger tap(card, ClipReference("Sfx/Click/Button"));
    ButtonClickSoundTrigger notAButton(label, ClipReference("Sfx/Click/Button"));
    notAButton.Init();
    std::int64_t from = audio.DspFrames();
    Tap(card);
    EXPECT_EQ(ClicksHeardSince(from), 1);
    from = audio.DspFrames();
    Tap(label);
    EXPECT_EQ(ClicksHeardSince(from), 0);
  }
  // The trigger is gone: the element is silent again.
  const std::int64_t from = audio.DspFrames();
  Tap(card);
  EXPECT_EQ(ClicksHeardSince(from), 0);
}

TEST_F(Clicks, AButtonThatDiesBeforeItsTriggerLeavesItHarmless) {
  engine::Button& back = NavigationButton("Back", -400);
  ButtonClickSoundTrigger trigger(back, ClipReference("Sfx/Click/Button"));
  trigger.Init();
  back.Destroy();
  Frame();
  trigger.Init();  // nothing to attach to any more
  SUCCEED();
}
