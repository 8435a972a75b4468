// game_splash.h — "GameSplash": a game opens with the box's name and a
// spoken greeting.
//
// The headline is the selected box's name, the voice the greeting of the
// time of day (`SelectionSettings::audioClips`); in the tutorial the
// headline is "GameSplash.Tutorial.Headline", an extra text explains what
// comes, and the voice is `tutorialAudioClip`. The screen stays until the
// voice has ended or the next button is tapped, then goes on to
// "StartingPlayer" when a tutorial has just ended (its players play on),
// else to "PlayerSetup". The time the splash opens is the game's start time
// (`GameManager::GameStartDateTime`).
//
// Node paths: GameSplash/Screen/Card/Column/{Picture, Headline, Text, Welcome,
// Next}.
#pragma once
#include "audio/audio_sequence.h"
#include "audio/daytime_audio_clip_collection.h"
#include "content/localized_text.h"
#include "engine/assets/asset_reference.h"
#include "engine/core/task.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace spl {

class GameSplash {
 public:
  explicit GameSplash(engine::Scene& scene);
  struct Parts;  // the built layout (game_splash.cpp)
  GameSplash(engine::Scene& scene, const Parts& parts);

  engine::Node& canvasGroup;
  engine::Text& headline;
  LocalizedText& headlineText;
  engine::Node& text;  // shown only in the tutorial
  engine::Image& picture;
  DaytimeAudioClipCollection audioClips;
  engine::ClipReference tutorialAudioClip;
  engine::Button& nextButton;

 private:
  engine::Task<> Start();

  engine::Scene& scene_;
  AudioSequence sequence_;
};

}  // namespace spl
