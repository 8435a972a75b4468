#include <gtest/gtest.h>

#include "app/game_manager.h"
#include "audio/audio_manager.h"
#include "audio_world.h"

using namespace spl;

// The base scene connects the game's signals to the audio manager: every
// mini-game that becomes current gets new loops.
TEST(GameHooks, EveryNewMiniGamePicksNewLoops) {
  engine::AudioEngine audio({.mode = engine::AudioMode::Pumped});
  GameManager game{AppConfig{}};
  AudioManager music(audio, game, audiotest::ShippedConfig());
  engine::Connection loops(game.MiniGameBecameCurrent, [&] { music.PickGameLoops(); });
  std::string previousPre, previousIn;
  for (int n = 1; n <= 6; ++n) {
    game.SetMiniGameNumber(n);
    ASSERT_TRUE(music.preGameLoop.RuntimeKeyIsValid());
    EXPECT_NE(music.preGameLoop.RuntimeKey(), previousPre);
    EXPECT_NE(music.inGameLoop.RuntimeKey(), previousIn);
    previousPre = music.preGameLoop.RuntimeKey();
    previousIn = music.inGameLoop.RuntimeKey();
  }
}
