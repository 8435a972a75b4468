// round4_end.h — "Round4End": the tutorial's last screen. The moderator
// congratulates the sole leader (winnerAudioClips by colour id) or comments
// on a tie (audioClip); the button ends the tutorial (GameManager::
// EndTutorial) once the score bars have gone: the same players go on into
// a real game.
#pragma once
#include "audio/audio_sequence.h"
#include "engine/core/task.h"
#include "engine/scene/scene.h"
#include "engine/ui/node.h"
#include "game/player.h"

namespace spl {

class VoiceSkipButton;

// The one player with the highest score; null when the top is shared.
PlayerPtr SoleLeader(const std::vector<PlayerPtr>& players);

class Round4End {
 public:
  explicit Round4End(engine::Scene& scene);

  engine::Node& canvasGroup;
  VoiceSkipButton& voiceSkip;
  AudioSequence audioSequence;

  void OnNextClick();

  struct Layout;  // the built nodes

 private:
  Round4End(engine::Scene& scene, Layout&& layout);
  engine::Task<> Start();
  bool leaving_ = false;
};

}  // namespace spl
