// tutorial_step.h — one page of a tutorial screen.
//
// A step prepares itself once when its screen starts (`Init`, awaited in
// step order) and then is shown and hidden as the players move through the
// screen. `isForwards` tells whether the move is a next (true) or a back
// (false); a step may animate different parts or restart its voice only in
// one direction. Show and Hide return the animation they started, so the
// screen can complete it at once when the players tap on quickly.
//
// DefaultTutorialStep is the plain page: a panel and its voice clip.
//   Show: after 0.25 s the panel fades in (0.25 s) and the voice starts
//         from the beginning at full volume.
//   Hide: the panel fades out and the voice fades out, together (0.25 s).
// The direction does not matter to it. The voice source is made in Init, on
// the screen's scene, so it dies with the screen; a clip that fails to load
// leaves the page silent.
#pragma once
#include "app/shared/scene_audio_source.h"
#include "engine/anim/tween.h"
#include "engine/assets/asset_reference.h"
#include "engine/core/task.h"
#include "engine/scene/scene.h"
#include "engine/ui/node.h"

namespace spl {

class TutorialStep {
 public:
  virtual ~TutorialStep() = default;

  // Runs once when the screen starts; the base version waits one frame.
  virtual engine::Task<> Init();
  virtual engine::Sequence Show(bool isForwards) = 0;
  virtual engine::Sequence Hide(bool isForwards) = 0;
};

class DefaultTutorialStep : public TutorialStep {
 public:
  static constexpr double SHOW_DELAY = 0.25;

  // `canvasGroup` starts hidden; `voice` is the page's clip (may be empty).
  DefaultTutorialStep(engine::Scene& scene, engine::Node& canvasGroup, engine::ClipReference voice);

  engine::Node& canvasGroup;
  SceneAudioSource audioSource;

  engine::Task<> Init() override;
  engine::Sequence Show(bool isForwards) override;
  engine::Sequence Hide(bool isForwards) override;

 private:
  engine::Scene& scene_;
  engine::ClipReference voice_;
};

}  // namespace spl
