// player_selection.h — "PlayerSelection": before every solo mini-game each
// player's buzzer lies at their seat, and the player who will answer taps
// it. That player becomes the active player, the screen turns towards them
// (with auto-rotation on), the moderator names them and the mini-game's
// scene follows.
//
// With the screen turned away from the game's default orientation (towards
// a far seat, by the last selection), the buzzers' container is turned by
// 180 degrees, so every buzzer stays in front of its player. The intro and
// outro clips are those of this solo mini-game among the game's solo games
// (mini-game number - phase). The outro waits for the music's break (0.5 s
// after the tap, when music is on); the speaker button cuts it short and the
// mini-game starts at once.
//
// Only the first tap counts. In the tutorial a back button returns to the
// mini-game's tutorial splash, and mini-game 3 goes on to "JokerMarkers".
//
// Node paths: PlayerSelection/Screen/{Content/Card/{Text, Back, VoiceSkip},
// Buzzers/Buzzer<i>}; a tapped buzzer moves to PlayerSelection/Screen.
#pragma once
#include <vector>

#include "audio/audio_sequence.h"
#include "content/localized_text.h"
#include "engine/core/task.h"
#include "engine/scene/scene.h"
#include "flow/player_display.h"
#include "ui/voice_skip_button.h"

namespace spl {

class PlayerSelection {
 public:
  explicit PlayerSelection(engine::Scene& scene);
  struct Parts;  // the built layout (player_selection.cpp)
  PlayerSelection(engine::Scene& scene, const Parts& parts);

  engine::Node& canvasGroup;
  engine::Node& content;
  LocalizedText& text;
  engine::Node& backButton;
  engine::Node& playerBuzzerContainer;
  VoiceSkipButton& voiceSkip;
  AudioSequence introAudioSequence;
  AudioSequence outroAudioSequence;

  // The 0-based index of this solo mini-game among the game's solo games.
  static int SoloIndex(int miniGameNumber, int phase) { return miniGameNumber - phase; }

  void OnPlayerBuzzerClick(class PlayerBuzzer& playerBuzzer, const PlayerPtr& player);
  void OnBackClick();

 private:
  engine::Task<> Start();
  engine::Task<> Select(class PlayerBuzzer* buzzer, PlayerPtr player);
  engine::Scene& scene_;
  bool chosen_ = false;
};

}  // namespace spl
