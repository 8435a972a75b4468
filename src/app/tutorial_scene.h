// tutorial_scene.h — the controller of one tutorial screen: a short
// slideshow of steps moved through with the shared back and next buttons.
// (It lives in app/ because screens of other folders are built on it too:
// the starting player is one.)
//
//   class GameComponents : public TutorialScene {
//    public:
//     explicit GameComponents(engine::Scene& scene) : TutorialScene(scene) {
//       previousSceneName = scenes::PlayerSetup;
//       nextSceneName = scenes::DevicePlacing;
//       steps.push_back(std::make_unique<DefaultTutorialStep>(scene, page1, clip1));
//     }
//   };
//   TutorialScene::Register<GameComponents>(scenes::GameComponents);
//
// Start (the screen's scene starts): every step's Init in order, each
// awaited; then GlobalUi's back and next buttons lead here; the first step
// is shown when the screen was entered forwards, the last one when it was
// entered backwards (`GameManager::IsForwardsSwitch`).
//
// Next on the last step switches forwards to NextSceneName(), back on the
// first step backwards to PreviousSceneName(); in between they go one step
// on or back (`GoTo`). GoTo first completes the running transition, so quick
// taps never leave two steps half shown. Leaving drops the buttons'
// listeners, completes the transition and switches once the current step
// has hidden.
//
// A screen needs at least one step; without any, next and back only leave.
// The button listeners also go when the controller dies.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/tween.h"
#include "engine/core/signal.h"
#include "engine/core/task.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "app/tutorial_step.h"

namespace spl {

class TutorialScene {
 public:
  explicit TutorialScene(engine::Scene& scene);
  virtual ~TutorialScene() = default;
  TutorialScene(const TutorialScene&) = delete;
  TutorialScene& operator=(const TutorialScene&) = delete;

  std::vector<std::unique_ptr<TutorialStep>> steps;  // in presentation order
  int stepIndex = 0;
  engine::Sequence transition;

  // The screen's start routine (Register runs it when the scene starts).
  virtual engine::Task<> Start();
  virtual std::string PreviousSceneName() const { return previousSceneName; }
  virtual std::string NextSceneName() const { return nextSceneName; }

  void OnNextClick();
  void OnBackClick();
  void GoTo(int newIndex);
  void SwitchActiveScene(const std::string& sceneToLoad, bool isForwards);

  // Registers the screen `T` (a TutorialScene built from the scene) under
  // `name`: the controller lives as long as its scene and starts with it.
  template <typename T>
  static void Register(const std::string& name) {
    engine::SceneManager::Register(name, [](engine::Scene& scene) {
      T& screen = scene.Make<T>(scene);
      scene.Tasks().Start(screen.Start());
    });
  }

 protected:
  engine::Scene& scene;
  std::string previousSceneName, nextSceneName;

 private:
  engine::Connection back_, next_;
};

}  // namespace spl
