/*
 * Steps through a tutorial screen and leaves it at either end. `stepIndex` names the current step
 * and `transition` the animation leading to it, so moving on or leaving completes that animation
 * before hiding the step. Leaving also drops both button connections, so later taps no longer
 * reach this controller.
 */
#include "app/tutorial_scene.h"

#include "app/game_manager.h"
#include "app/global_ui.h"
#include "app/shared/ui_fades.h"
#include "engine/anim/tweens.h"
#include "engine/core/trace.h"

namespace spl {

namespace {
void TraceStep(const engine::Scene& scene, int index, bool forwards) {
  engine::Trace::Emit("tutorial.step", {{"scene", scene.Name()}, {"step", index}, {"forwards", forwards}});
}
}  // namespace

TutorialScene::TutorialScene(engine::Scene& s) : scene(s) {}

engine::Task<> TutorialScene::Start() {
  for (auto& step : steps) co_await step->Init();
  // Connected only after each Init has finished, so a tap can't show a step that isn't ready.
  if (GlobalUi* ui = GlobalUi::Instance()) {
    back_ = engine::Connection(ui->backButton.onClick, [this] { OnBackClick(); });
    next_ = engine::Connection(ui->nextButton.onClick, [this] { OnNextClick(); });
  }
  if (steps.empty()) co_return;
  const bool forwards = GameManager::Instance()->IsForwardsSwitch();
  stepIndex = forwards ? 0 : static_cast<int>(steps.size()) - 1;
  TraceStep(scene, stepIndex, forwards);
  transition = steps[static_cast<std::size_t>(stepIndex)]->Show(forwards);
}

void TutorialScene::OnNextClick() {
  // The cast makes the bound -1 for an empty list; unsigned, it would wrap to a huge number.
  if (stepIndex < static_cast<int>(steps.size()) - 1) GoTo(stepIndex + 1);
  else SwitchActiveScene(NextSceneName(), true);
}

void TutorialScene::OnBackClick() {
  if (stepIndex <= 0) SwitchActiveScene(PreviousSceneName(), false);
  else GoTo(stepIndex - 1);
}

void TutorialScene::GoTo(int newIndex) {
  if (newIndex < 0 || newIndex >= static_cast<int>(steps.size())) return;
  transition.Complete();
  const bool forwards = stepIndex < newIndex;
  engine::Sequence s = engine::Tweens::NewSequence();
  s.SetOwner(&scene);
  // Both start at 0: a DefaultTutorialStep hides in 0.25 s, just as the next one's SHOW_DELAY ends
  // and its fade begins.
  s.Insert(0, steps[static_cast<std::size_t>(stepIndex)]->Hide(forwards));
  s.Insert(0, steps[static_cast<std::size_t>(newIndex)]->Show(forwards));
  stepIndex = newIndex;
  TraceStep(scene, stepIndex, forwards);
  transition = s;
}

void TutorialScene::SwitchActiveScene(const std::string& sceneToLoad, bool isForwards) {
  if (GlobalUi* ui = GlobalUi::Instance()) ui->RemoveNavigationListeners();
  back_.Reset();
  next_.Reset();
  transition.Complete();
  // Stays empty when there is no step to hide.
  WaitFor hidden;
  if (!steps.empty()) hidden = Fades::Done(steps[static_cast<std::size_t>(stepIndex)]->Hide(isForwards));
  GameManager::Instance()->SwitchActiveScene(sceneToLoad, isForwards, std::move(hidden));
}

}  // namespace spl
