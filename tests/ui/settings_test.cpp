// The settings overlay: its switches drive the mixer and the screen
// rotation, its volume levels outlive a restart, quit ends a running game,
// and help with the support's buttons.
#include <gtest/gtest.h>

#include "app/shared/custom_player_prefs.h"
#include "app/ui_layout.h"
#include "audio/audio_manager.h"
#include "engine/audio/decibel.h"
#include "engine/device/url_opener.h"
#include "engine/runtime/scene_canvas.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui.h"
#include "menus_test_support.h"
#include "ui/dashboard.h"
#include "ui/settings.h"
#include "ui/volume_slider.h"

namespace {

using spl::AudioManager;

// The path has to lead to an existing slider, because the cast is dereferenced directly. Tests
// look the slider up again for each check instead of keeping the reference, which matters across a
// restart.
engine::Slider& SliderAt(testsupport::ScreenApp& app, const std::string& path) {
  return *dynamic_cast<engine::Slider*>(app.Find(path));
}

// A failed ASSERT leaves just this helper, not the test that called it; the failure is still
// recorded.
void OpenSettings(testsupport::ScreenApp& app) {
  ASSERT_TRUE(app.Tap(menus::GEAR));
  ASSERT_TRUE(app.IsShown(menus::SETTINGS));
}

}  // namespace

TEST(Settings, TheSwitchesSetTheMixerAndTheRotation) {
  testsupport::ScreenApp app({.offline = true, .firstScene = "Dashboard"});
  ASSERT_TRUE(app.WaitForScene("Dashboard"));
  // The start state of the settings: both on.
  EXPECT_EQ(menus::Level(AudioManager::MUSIC_ENABLED), 0.0f);
  EXPECT_EQ(menus::Level(AudioManager::SFX_ENABLED), 0.0f);
  OpenSettings(app);
  app.Screenshot("menus_settings");
  EXPECT_FALSE(app.IsShown(menus::QUIT)) << "no game runs on the dashboard";

  struct Case {
    std::string toggle;
    const char* parameter;  // nullptr: the rotation
  };
  // A case without a mixer parameter takes the branch that checks the rotation flag and the layout
  // instead.
  for (const Case& c : {Case{menus::MUSIC_TOGGLE, AudioManager::MUSIC_ENABLED},
                        Case{menus::SOUND_TOGGLE, AudioManager::SFX_ENABLED}, Case{menus::ROTATION_TOGGLE, nullptr}}) {
    // Cuts the last path element, so ".../MusicToggleRow/MusicToggle" becomes
    // ".../MusicToggleRow", the parent of the State labels.
    const std::string row = c.toggle.substr(0, c.toggle.rfind('/'));
    // Off comes first because the switches start on and a tap flips them. The second tap turns the
    // switch on again, so the next case starts from the same state.
    for (bool on : {false, true}) {
      ASSERT_TRUE(app.Tap(c.toggle));
      EXPECT_EQ(dynamic_cast<engine::Toggle*>(app.Find(c.toggle))->IsOn(), on) << c.toggle;
      EXPECT_EQ(app.IsShown(row + "/State/TextOn"), on) << c.toggle;
      EXPECT_EQ(app.IsShown(row + "/State/TextOff"), !on) << c.toggle;
      if (c.parameter) {
        // The switch has two levels: 0 dB leaves the sound unchanged, kSilenceDb mutes it.
        EXPECT_EQ(menus::Level(c.parameter), on ? 0.0f : engine::kSilenceDb) << c.parameter;
      } else {
        EXPECT_EQ(spl::Settings::autoRotate, on);
        EXPECT_EQ(spl::Layout::AutoRotate(), on);
      }
      if (!on && c.parameter == AudioManager::MUSIC_ENABLED) app.Screenshot("menus_settings_music_off");
    }
  }
  ASSERT_TRUE(app.Tap(menus::COLUMN + "Continue"));
  EXPECT_FALSE(app.IsShown("GlobalUi/Settings"));
  EXPECT_TRUE(app.IsShown(menus::GEAR));
}

TEST(Settings, VolumeLevelsAreAppliedAtStartAndOutliveARestart) {
  testsupport::ScreenApp app({.offline = true,
                              .prepare = [] { spl::CustomPlayerPrefs::SetVoiceLevel(30); },
                              .firstScene = "Dashboard"});
  ASSERT_TRUE(app.WaitForScene("Dashboard"));
  // Stored before the start: applied at once, and the slider shows it.
  EXPECT_FLOAT_EQ(menus::Level(AudioManager::VOICE_LEVEL), spl::VolumeSlider::LevelDb(30));
  EXPECT_FLOAT_EQ(SliderAt(app, menus::VOICE_SLIDER).Value(), 30);
  EXPECT_FLOAT_EQ(menus::Level(AudioManager::MUSIC_LEVEL), 0.0f);  // nothing stored: full

  OpenSettings(app);
  // Touching the middle of the music track sets half; dragging left from
  // there lowers it further.
  ASSERT_TRUE(app.Driver().Drag(menus::MUSIC_SLIDER, {-130, 0}));
  app.Driver().RunFrames(2);
  // Half the track would be 50 and the drag goes on to the left from there. The wide range from 5
  // to 45 avoids depending on the exact width of the track.
  const float music = SliderAt(app, menus::MUSIC_SLIDER).Value();
  EXPECT_GT(music, 5);
  EXPECT_LT(music, 45);
  EXPECT_FLOAT_EQ(menus::Level(AudioManager::MUSIC_LEVEL), spl::VolumeSlider::LevelDb(music));
  // The preference holds a whole number. The slider has to give whole values too, or the
  // comparison with the stored level after the restart would fail.
  EXPECT_EQ(spl::CustomPlayerPrefs::MusicLevel(), static_cast<int>(music));
  // 600 to the right is meant to run past the end of the track; the value stops at 100.
  ASSERT_TRUE(app.Driver().Drag(menus::SOUND_SLIDER, {600, 0}));
  EXPECT_FLOAT_EQ(SliderAt(app, menus::SOUND_SLIDER).Value(), 100);
  app.Screenshot("menus_settings_levels");

  // The restart happens inside the same driver, and the frames after the request let it take place
  // before the test waits for the dashboard. What still matches afterwards has come through the
  // stored preferences.
  engine::SceneManager::RequestRestart();
  app.Driver().RunFrames(3);
  ASSERT_TRUE(app.WaitForScene("Dashboard"));
  EXPECT_FLOAT_EQ(menus::Level(AudioManager::MUSIC_LEVEL), spl::VolumeSlider::LevelDb(music));
  EXPECT_FLOAT_EQ(SliderAt(app, menus::MUSIC_SLIDER).Value(), music);
  EXPECT_FLOAT_EQ(menus::Level(AudioManager::VOICE_LEVEL), spl::VolumeSlider::LevelDb(30));
  // Sound was dragged to 100, which is 0 dB.
  EXPECT_FLOAT_EQ(menus::Level(AudioManager::SFX_LEVEL), 0.0f);
}

TEST(Settings, LevelsFollowASquareLawDownToSilence) {
  EXPECT_EQ(spl::VolumeSlider::LevelDb(0), engine::kSilenceDb);
  EXPECT_FLOAT_EQ(spl::VolumeSlider::LevelDb(100), 0.0f);
  // Half the slider is a gain of 0.5 squared, 0.25, and 20 * log10(0.25) is about -12.04 dB.
  EXPECT_NEAR(spl::VolumeSlider::LevelDb(50), -12.04f, 0.01f);
  // Values outside 0 to 100 are held at the ends: -5 is silent like 0, and 250 is 0 dB like 100.
  EXPECT_EQ(spl::VolumeSlider::LevelDb(-5), engine::kSilenceDb);
  EXPECT_FLOAT_EQ(spl::VolumeSlider::LevelDb(250), 0.0f);
}

TEST(Settings, QuitEndsTheRunningGameAndReturnsToTheDashboard) {
  // A stand-in for a screen of a game (the game's screens live elsewhere),
  // registered before start-up looks for it.
  testsupport::ScreenApp app({.offline = true,
                              .prepare =
                                  [] {
                                    engine::SceneManager::Register("MenusTestGame", [](engine::Scene& scene) {
                                      engine::ui::Label(engine::CreateSceneCanvas(scene, "MenusTestGame"), "Text",
                                                        std::string("Spiel läuft"));
                                    });
                                  },
                              .firstScene = "MenusTestGame"});
  ASSERT_TRUE(app.WaitForScene("MenusTestGame"));
  // Set to true beforehand, so that the check at the end shows that quitting cleared it.
  spl::Dashboard::isPopUpAllowed = true;
  OpenSettings(app);
  EXPECT_TRUE(app.IsShown(menus::QUIT));
  app.Screenshot("menus_settings_in_game");
  // A stray tap costs nothing: the game goes on after "Weiterspielen".
  ASSERT_TRUE(app.Tap(menus::QUIT));
  ASSERT_TRUE(app.IsShown(menus::QUIT_CONFIRM + "Confirm"));
  app.Screenshot("menus_settings_quit_confirm");
  ASSERT_TRUE(app.Tap(menus::QUIT_CONFIRM + "Cancel"));
  // The second gives a scene change time to show, in case Cancel had started one; checking at once
  // could miss it.
  app.Driver().RunSeconds(1);
  EXPECT_FALSE(app.IsShown(menus::QUIT_CONFIRM + "Confirm"));
  EXPECT_EQ(app.ActiveScene(), "MenusTestGame");
  ASSERT_TRUE(app.Tap(menus::QUIT));
  ASSERT_TRUE(app.Tap(menus::QUIT_CONFIRM + "Confirm"));
  ASSERT_TRUE(app.WaitForScene("Dashboard"));
  // Waiting for the dashboard does not prove that the game's screen has gone, so its unloading is
  // checked separately. The count of two would also reveal a scene left behind or loaded twice.
  EXPECT_EQ(engine::SceneManager::FindLoaded("MenusTestGame"), nullptr);
  EXPECT_EQ(engine::SceneManager::Count(), 2);
  EXPECT_FALSE(app.IsShown("GlobalUi/Settings"));
  EXPECT_TRUE(app.IsShown(menus::GEAR));
  // Quitting never lets the dashboard pop up.
  EXPECT_FALSE(spl::Dashboard::isPopUpAllowed);
}

TEST(Settings, HelpShowsTheRulesAndTheSupportDialsWithoutSpaces) {
  testsupport::ScreenApp app({.offline = true, .firstScene = "Dashboard"});
  ASSERT_TRUE(app.WaitForScene("Dashboard"));
  OpenSettings(app);
  ASSERT_TRUE(app.Tap(menus::HELP_BUTTON));
  ASSERT_TRUE(app.IsShown(menus::HELP));
  app.Screenshot("menus_help");

  ASSERT_TRUE(app.Tap(menus::SUPPORT + "Email"));
  EXPECT_EQ(engine::UrlOpener::LastOpenedUrl(), "mailto:hilfe@spielleiter.example");
  // The number as shown, in three groups.
  dynamic_cast<engine::Text*>(app.Find(menus::SUPPORT + "Phone/Label"))->SetText("030 1234 5678");
  // The link is built from the label's present text, not from the settings: after the change
  // above, "030 1234 5678" is dialled as 03012345678, with the spaces taken out.
  ASSERT_TRUE(app.Tap(menus::SUPPORT + "Phone"));
  EXPECT_EQ(engine::UrlOpener::LastOpenedUrl(), "tel:03012345678");
  ASSERT_TRUE(app.Tap(menus::HELP + "/Column/RulesLink"));
  EXPECT_EQ(engine::UrlOpener::LastOpenedUrl(), "https://spielleiter.example/spielregeln");

  // Help lies over the settings, so closing it leads back to them and not to the dashboard.
  ASSERT_TRUE(app.Tap(menus::HELP + "/Column/Continue"));
  EXPECT_FALSE(app.IsShown(menus::HELP));
  EXPECT_TRUE(app.IsShown(menus::SETTINGS));
}
