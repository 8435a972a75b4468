// phase_splash.h — "PhaseSplash": a phase opens with its number, what an
// answer is worth now, and a spoken introduction.
//
// The next button reads `nextButtonLocalizationKey1` in phase 1 and
// `nextButtonLocalizationKey2` later. Right after a tutorial the players'
// score displays are shown here (the flag is cleared); otherwise they are
// on screen already. Next fades the screen and the voice out, starts the
// pre-game music and goes on to "MiniGameSplash" once the score displays
// have been hidden (once; a second tap does nothing). The speaker button
// silences the introduction.
//
// Node paths: PhaseSplash/Screen/Card/{PhaseHeadline, Stakes/{Correct,
// Incorrect}, VoiceSkip, Next}.
#pragma once
#include "audio/audio_sequence.h"
#include "content/localized_text.h"
#include "engine/core/task.h"
#include "engine/scene/scene.h"
#include "flow/phase_displays.h"
#include "ui/voice_skip_button.h"

namespace spl {

class PhaseSplash {
 public:
  explicit PhaseSplash(engine::Scene& scene);
  struct Parts;  // the built layout (phase_splash.cpp)
  PhaseSplash(engine::Scene& scene, const Parts& parts);

  engine::Node& canvasGroup;
  LocalizedText& nextButtonText;
  PhaseHeadline& phaseHeadline;
  PhaseScoreDisplay& correctDisplay;
  PhaseScoreDisplay& incorrectDisplay;
  VoiceSkipButton& voiceSkip;
  AudioSequence audioSource;

  void OnNextClick();

 private:
  engine::Task<> Start();
  engine::Scene& scene_;
  bool leaving_ = false;
};

}  // namespace spl
