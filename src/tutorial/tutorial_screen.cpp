/*
 * Turns the page settings of one scene into a running tutorial screen. The constructor creates a
 * hidden canvas group and one TutorialPage per settings entry. Derived screens can then look pages
 * up by name and change them before Start hands over to TutorialScene, once the scene is the
 * active one.
 */
#include "tutorial/tutorial_screen.h"

#include <set>

#include "app/scene_names.h"
#include "engine/runtime/scene_canvas.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui.h"

namespace spl {

using namespace engine;

// The canvas is created with the member `name`, not `screenName`, which has been moved from by
// then; this relies on `name` being declared before sceneCanvasGroup.
TutorialScreen::TutorialScreen(engine::Scene& s, std::string screenName, std::string previous, std::string next)
    : TutorialScene(s),
      name(std::move(screenName)),
      sceneCanvasGroup(ui::Group(CreateSceneCanvas(s, name), "Screen").Hidden()) {
  previousSceneName = std::move(previous);
  nextSceneName = std::move(next);
  const auto& settings = TutorialSettings::Current().Pages(name);
  for (std::size_t i = 0; i < settings.size(); ++i) {
    auto page = std::make_unique<TutorialPage>(*this, settings[i], static_cast<int>(i));
    // `steps` owns the page and `pages` keeps a plain pointer to the same object, so both lists
    // share one order and `pages` must not outlive `steps`.
    pages.push_back(page.get());
    steps.push_back(std::move(page));
  }
}

TutorialPage* TutorialScreen::Page(const std::string& pageName) const {
  for (TutorialPage* p : pages)
    if (p->name == pageName) return p;
  return nullptr;
}

Task<> TutorialScreen::Start() {
  // The voice belongs to the active scene: wait until this one is.
  if (SceneManager::Active() != &scene) co_await WaitUntil([this] { return SceneManager::Active() == &scene; });
  co_await TutorialScene::Start();
}

bool IsTutorialScreen(const std::string& scene) {
  using namespace scenes;
  static const std::set<std::string> names{
      GameComponents, DevicePlacing, GameSetup,      PhaseSplashTutorial, Round1Splash,  KnowItSplash,
      Bidding,        JokerMarkers,  Round1Move,     Round2Move,          Round3Move,    Discarding,
      Round1End,      Round2End,     Round3End,      Round2Splash,        ActionFields,  OrderItSplash,
      Round3Splash,   JokerPlacing,  ActionMarkers,  NotItSplash,         SubstitutePlayerTutorial,
      Round4Splash,   GameComponentReset, ScoreReset};
  return names.count(scene) > 0;
}

}  // namespace spl
