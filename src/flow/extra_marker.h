// extra_marker.h — "ExtraMarker": after a move the extra marker passes to
// the next seat; the screen names its new holder (GameManager's
// ExtraMarkerPlayer) with the holder's colour and symbol, and the moderator
// says so. The shared back and next buttons lead back to "Move" and on to
// "MiniGameSplash" (in the tutorial: back to "Discarding", on to
// "Round{n-1}End").
//
// It works like a tutorial screen with one step (ExtraMarker1), also in
// normal games; it carries that small navigation itself, as the tutorial
// draws on this folder's board pieces. Leaving drops the buttons'
// listeners first, so a double tap leaves once.
//
// In the tutorial's first hand-over (mini-game 2) the text explains the
// marker (`extraMarkerTutorialTextKey`) and the marker sits lower.
#pragma once
#include <string>

#include "audio/audio_sequence.h"
#include "engine/anim/tween.h"
#include "engine/core/signal.h"
#include "engine/core/task.h"
#include "engine/scene/scene.h"
#include "engine/ui/image.h"
#include "engine/ui/node.h"
#include "engine/ui/text.h"

namespace spl {

class ExtraMarker1 {
 public:
  static constexpr double SHOW_DELAY = 0.25;

  explicit ExtraMarker1(engine::Node& canvasGroup);

  engine::Node& canvasGroup;
  AudioSequence audioSequence;

  // The voice: in the tutorial its line for mini-game n - 1, else the line
  // of this solo mini-game; waits until it is loaded.
  engine::Task<> Init();
  // At 0.25 s the shared buttons (not in the tutorial) and the step fade
  // in, and the voice starts.
  engine::Sequence Show(bool isForwards);
  // The step and the voice fade out together (the shared buttons too, not
  // in the tutorial); leaving forwards starts the pre-game music.
  engine::Sequence Hide(bool isForwards);
};

class ExtraMarker {
 public:
  explicit ExtraMarker(engine::Scene& scene);

  ExtraMarker1 step;
  engine::Text& text;
  engine::Node& extraMarker;            // the marker's picture
  engine::Image& playerIconBackground;  // the holder's colour
  engine::Text& playerIcon;             // the holder's symbol

  std::string PreviousSceneName() const;
  std::string NextSceneName() const;
  // The shared next and back buttons.
  void OnNextClick();
  void OnBackClick();

  struct Layout;  // the built nodes

 private:
  ExtraMarker(engine::Scene& scene, Layout&& layout);
  engine::Task<> Start();
  void Leave(const std::string& scene, bool isForwards);
  // The tutorial's first hand-over.
  static bool IsTutorialIntroduction();
  engine::Sequence transition_;
  engine::Connection back_, next_;
  bool leaving_ = false;
};

}  // namespace spl
