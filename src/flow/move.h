// move.h — "Move": after a solo mini-game the players move their figures on
// the board. The screen shows the board with everybody's colour at their
// seat and speaks the instruction for this solo mini-game; players whose
// figure lands on an event space tap their buzzer (the random events join
// through `randomEventTrigger`). The button leads on to "ExtraMarker", or
// before the game's last mini-game straight to "MiniGameSplash" with the
// pre-game music.
//
// The solo index (SoloIndex): after solo mini-game k of the game (0-based,
// battle games not counted) MiniGameNumber already names the next game n,
// and k = (n - 1) - (n - 1) / miniGameCountPerPhase - 1. It picks the line
// of the lists with one entry per solo mini-game.
#pragma once
#include <functional>

#include "audio/audio_sequence.h"
#include "engine/core/signal.h"
#include "engine/core/task.h"
#include "engine/scene/scene.h"
#include "engine/ui/node.h"

namespace spl {

class GameBoard;
class VoiceSkipButton;

// The index of the solo mini-game just played, for mini-game number `n`.
int SoloIndex(int n, int miniGameCountPerPhase);

class Move {
 public:
  explicit Move(engine::Scene& scene);

  // Where the random events plug in: builds the buzzers in
  // `playerBuzzerContainer` (the whole screen, above the card) and returns
  // the signal raised when a player taps one (null: none). Empty until the
  // random events are there; set once at start-up.
  using RandomEventTriggerFactory = std::function<engine::Signal<>*(
      engine::Scene& scene, engine::Node& playerBuzzerContainer, engine::Node& sceneCanvasGroup)>;
  static RandomEventTriggerFactory randomEventTrigger;

  engine::Node& canvasGroup;
  engine::Node& playerBuzzerContainer;
  GameBoard& gameBoard;
  VoiceSkipButton& voiceSkip;
  AudioSequence audioSource;  // the instruction

  void OnNextClick();

  struct Layout;  // the built nodes

 private:
  Move(engine::Scene& scene, Layout&& layout);
  engine::Task<> Start();
  engine::Scene& scene_;
  bool listening_ = false;  // to the random event trigger
  bool leaving_ = false;
};

}  // namespace spl
