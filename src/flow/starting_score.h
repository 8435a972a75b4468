// starting_score.h — "StartingScore": every player's starting score, told
// and spoken, with the players' score displays shown for the first time.
// Next fades out the light background and the voice and goes on to
// "PhaseSplash" (once; a second tap does nothing).
//
// Node paths: StartingScore/Screen/Card/{Headline, Text, Next}.
#pragma once
#include "audio/audio_sequence.h"
#include "engine/core/task.h"
#include "engine/scene/scene.h"
#include "engine/ui/text.h"

namespace spl {

class StartingScore {
 public:
  explicit StartingScore(engine::Scene& scene);

  engine::Node& canvasGroup;
  engine::Text& text;
  AudioSequence audioSource;

  void OnNextClick();

 private:
  engine::Task<> Start();
  engine::Scene& scene_;
  bool leaving_ = false;
};

}  // namespace spl
