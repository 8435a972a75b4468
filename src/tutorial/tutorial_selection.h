// tutorial_selection.h — "TutorialSelection": a new player is asked whether
// to learn the game in a short tutorial round.
//
// The question is spoken (`selectionAudioSource`). Start begins the tutorial
// game with the base game, straight at the player setup (or at the download
// when the base game's content is missing). Declining swaps the question for
// a notice (spoken too) that the tutorial waits in the main menu; its next
// button leads to "Dashboard", whose pop-up is then not shown. Either way
// the selection counts as seen ("hasSeenTutorialSelection") and does not
// come again.
//
// Node paths: TutorialSelection/Screen/Selection/Card/Column/{Headline, Text,
// Start, Cancel}, TutorialSelection/Screen/CancelInfo/Card/Column/{Headline,
// Text, Next}.
#pragma once
#include "app/shared/scene_audio_source.h"
#include "engine/core/task.h"
#include "engine/scene/scene.h"
#include "engine/ui/node.h"

namespace spl {

class TutorialSelection {
 public:
  explicit TutorialSelection(engine::Scene& scene);

  engine::Node& canvasGroup;
  engine::Node& selection;
  engine::Node& cancelInfo;
  SceneAudioSource selectionAudioSource;
  SceneAudioSource cancelInfoAudioSource;

  void OnStartClick();
  void OnCancelClick();
  void OnNextClick();

 private:
  engine::Task<> Start();
  engine::Scene& scene_;
};

}  // namespace spl
