/*
 * Checks AudioManager's music, sound effects and switches by comparing the captured mixer output
 * sample by sample. The fixture puts short generated tones in place of the configured sounds,
 * loads them and starts the capture. The playback tests note the audio clock, call the manager,
 * run frames and compare the output from that position with the decoded clip. The comparison is
 * exact, so it also fails when another sound is mixed in or the gain is off.
 */
#include "audio/audio_manager.h"

#include <set>

#include "audio_world.h"
#include "audio/audio_sequence.h"
#include "game/game_state.h"

using namespace spl;
using namespace audiotest;
using engine::ClipPtr;
using engine::ClipReference;

namespace {

class Music : public AudioWorld {
 protected:
  void SetUp() override {
    AudioWorld::SetUp();
    // Square waves never touch zero, so a gap of a single sample shows.
    ClipFiles& f = ClipFiles::Get();
    f.Tone("Music/MainIntro", "0.5 square 440 vol 0.5");
    f.Tone("Music/MainLoop", "0.75 square 330 vol 0.25");
    f.Tone("Music/Break", "0.4 square 660 vol 0.4");
    for (const char* loop : {"Music/PreGame/01", "Music/PreGame/02", "Music/PreGame/03"})
      f.Tone(loop, "0.6 square 220 vol 0.3");
    for (const char* loop : {"Music/InGame/01", "Music/InGame/02", "Music/InGame/03"})
      f.Tone(loop, "0.6 square 262 vol 0.2");
    for (const auto* list : {&manager->correctSounds, &manager->incorrectSounds})
      for (const auto& sound : *list) f.Tone(sound.RuntimeKey(), "0.2 square 880 vol 0.5");
    // The catalog must be installed before LoadSounds can find the tones, and the capture starts
    // once they are loaded.
    f.Install();
    bool loaded = false;
    // The coroutine takes its references as parameters, since lambda captures live in the closure
    // and not in the coroutine frame.
    Run([](AudioManager& m, bool& ok) -> engine::Task<> { ok = co_await m.LoadSounds(); }(*manager, loaded));
    ASSERT_TRUE(loaded);
    ASSERT_TRUE(audio.StartCapture());
  }
};

}  // namespace

TEST_F(Music, TheMainLoopFollowsItsIntroWithoutAGapAndLoops) {
  const ClipPtr intro = manager->mainIntro.Asset(), loop = manager->mainLoop.Asset();
  ASSERT_TRUE(intro && loop);
  RunFor(0.1);
  const std::int64_t start = audio.DspFrames();
  manager->PlayMainLoop();
  // Long enough for the intro and two passes: 0.5 + 2 * 0.75 + 0.1 = 2.1 s, with the loop due at
  // 0.5 s and again at 1.25 s.
  RunFor(intro->Length() + 2 * loop->Length() + 0.1);
  EXPECT_TRUE(HeardAt(intro, start));
  EXPECT_TRUE(HeardAt(loop, start + intro->Frames()));
  EXPECT_TRUE(HeardAt(loop, start + intro->Frames() + loop->Frames()));

  const auto music = Traced("music");
  ASSERT_EQ(music.size(), 1u);
  EXPECT_EQ(music[0]["action"], "main");
  EXPECT_EQ(music[0]["clip"], "Music/MainIntro");
  EXPECT_EQ(music[0]["loop"], "Music/MainLoop");
}

TEST_F(Music, ThePreGameLoopFollowsTheBreakStingWithoutAGap) {
  game.SetMiniGameNumber(1);
  manager->PickGameLoops();
  manager->PlayMainLoop();
  RunFor(0.6);  // the intro is over (the break stops only the loop)
  const ClipPtr sting = manager->breakSource.GetClip(), loop = manager->preGameLoop.Asset();
  ASSERT_TRUE(sting && loop);
  const std::int64_t start = audio.DspFrames();
  manager->PlayPreGameLoop();
  RunFor(sting->Length() + loop->Length() + 0.1);
  EXPECT_TRUE(HeardAt(sting, start));  // the main music stopped at once
  EXPECT_TRUE(HeardAt(loop, start + sting->Frames()));

  // The in-game loop starts at once, over the sting.
  manager->PlayBreak();
  const std::int64_t s2 = audio.DspFrames();
  manager->PlayInGameLoop();
  RunFor(1.0);
  const ClipPtr ingame = manager->inGameLoop.Asset();
  const std::vector<float> stingS = sting->Decode(), ingameS = ingame->Decode();
  // For the sting's 0.4 s the output must be the sum of both clips, which also shows that the
  // pre-game loop has stopped. Decoded clips are interleaved stereo, so i * 2 picks the left
  // channel that At returns.
  for (std::int64_t i = 0; i < sting->Frames(); ++i)
    ASSERT_FLOAT_EQ(At(s2 + i), stingS[i * 2] + ingameS[i * 2]) << i;

  manager->StopMusic();
  RunFor(0.1);
  EXPECT_TRUE(SilentBetween(audio.DspFrames() - FrameOf(0.05), audio.DspFrames()));
  std::vector<std::string> actions;
  for (const auto& l : Traced("music")) actions.push_back(l["action"]);
  // PlayPreGameLoop causes the first break itself; the second comes from the direct PlayBreak
  // call.
  EXPECT_EQ(actions, (std::vector<std::string>{"main", "break", "pregame", "break", "ingame", "stop"}));
}

TEST_F(Music, PlayMainLoopAfterAFadeOutRestoresFullVolume) {
  manager->PlayMainLoop();
  RunFor(0.5);
  manager->FadeOutMusic(5);
  RunFor(2.5);
  const float halfway = *audio.GetFloat(AudioManager::MUSIC_VOLUME);
  // Half of a 5 s fade from 0 to -80 dB. A frame of 1/60 s moves it by about 0.27 dB, so the
  // tolerance allows for a few frames.
  EXPECT_NEAR(halfway, -40.0f, 1.5f);  // linear in dB

  const std::int64_t restart = audio.DspFrames();
  manager->PlayMainLoop();
  EXPECT_FLOAT_EQ(*audio.GetFloat(AudioManager::MUSIC_VOLUME), 0.0f);
  // The fade had run for 2.5 s, so 3 s more passes its 5 s mark; if it were still alive, it would
  // pull the volume down again.
  RunFor(3.0);  // past the end of the cancelled fade
  EXPECT_FLOAT_EQ(*audio.GetFloat(AudioManager::MUSIC_VOLUME), 0.0f);
  // Full level: after the 10 ms ramp from -40 dB the music is heard unchanged.
  const ClipPtr intro = manager->mainIntro.Asset(), loop = manager->mainLoop.Asset();
  EXPECT_TRUE(HeardAt(loop, restart + intro->Frames()));
  EXPECT_TRUE(HeardAt(loop, restart + intro->Frames() + 2 * loop->Frames()));

  // A fade that runs to its end leaves silence.
  manager->FadeOutMusic(1);
  RunFor(1.2);
  EXPECT_FLOAT_EQ(*audio.GetFloat(AudioManager::MUSIC_VOLUME), -80.0f);
  EXPECT_TRUE(SilentBetween(audio.DspFrames() - FrameOf(0.1), audio.DspFrames()));
  const auto fades = Traced("music");
  EXPECT_EQ(fades.back()["action"], "fadeout");
  EXPECT_TRUE(fades.back()["clip"].is_null());
}

TEST_F(Music, SwitchedOffMusicStaysOffThroughPlayMainLoop) {
  manager->SetMusicEnabled(false);
  EXPECT_FALSE(manager->IsMusicEnabled());
  // PlayMainLoop sets the music volume back to 0 dB after a fade, and that must not undo the
  // switch.
  manager->PlayMainLoop();
  RunFor(1.0);
  EXPECT_TRUE(SilentBetween(audio.DspFrames() - FrameOf(0.98), audio.DspFrames()));

  // Sound effects and voices have switches of their own.
  AudioSequence voice;
  voice.Add(manager->correctSounds[0].Asset());
  const std::int64_t v = audio.DspFrames();
  voice.Play(0);
  RunFor(0.3);
  EXPECT_TRUE(HeardAt(voice.Clips()[0], v));

  manager->SetMusicEnabled(true);
  RunFor(0.2);
  // The music kept running while it was switched off, so it is heard again without another
  // PlayMainLoop.
  EXPECT_NE(At(audio.DspFrames() - 10), 0.0f);

  // Stops the music first, or it would spoil the silence check for sound effects.
  manager->StopMusic();
  manager->SetSfxEnabled(false);
  EXPECT_FALSE(manager->IsSfxEnabled());
  manager->PlaySolutionSound(true);
  RunFor(0.3);
  EXPECT_TRUE(SilentBetween(audio.DspFrames() - FrameOf(0.28), audio.DspFrames()));
  manager->SetSfxEnabled(true);
  RunFor(0.05);  // the parameter's 10 ms ramp
  const std::int64_t s = audio.DspFrames();
  manager->PlaySolutionSound(false);
  RunFor(0.3);
  EXPECT_NE(At(s + 10), 0.0f);
  // All incorrect sounds have the same tone in this fixture, so it doesn't matter which one the
  // manager picks.
  EXPECT_TRUE(HeardAt(manager->incorrectSounds[0].Asset(), s));
}

TEST_F(Music, ConsecutiveMiniGamesNeverShareALoop) {
  struct Case {
    const char* name;
    std::size_t loops;
  };
  // Two loops are the tightest case, as the draw then has to alternate.
  for (const Case c : {Case{"the shipped loops", manager->preGameLoops.size()}, Case{"two loops", 2}}) {
    SCOPED_TRACE(c.name);
    manager->preGameLoops.resize(c.loops);
    manager->inGameLoops.resize(c.loops);
    std::map<std::string, int> pre, in;
    std::string lastPre, lastIn;
    const int draws = 300;
    for (int n = 1; n <= draws; ++n) {
      manager->PickGameLoops();
      const std::string p = manager->preGameLoop.RuntimeKey(), i = manager->inGameLoop.RuntimeKey();
      ASSERT_NE(p, lastPre) << n;
      ASSERT_NE(i, lastIn) << n;
      ++pre[p];
      ++in[i];
      lastPre = p;
      lastIn = i;
    }
    // Every other loop comes up, about equally often.
    EXPECT_EQ(pre.size(), c.loops);
    EXPECT_EQ(in.size(), c.loops);
    // Integer arithmetic: with two loops each needs more than 300 / 2 * 2 / 3 = 100 draws, and
    // strict alternation gives 150.
    for (const auto& [loop, count] : pre) EXPECT_GT(count, draws / static_cast<int>(c.loops) * 2 / 3) << loop;
  }
}
