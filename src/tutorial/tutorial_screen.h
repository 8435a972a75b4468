// tutorial_screen.h — a tutorial screen built from its pages' settings.
//
// Every page of data/config/audio.json's "Tutorial.<scene>" becomes a
// TutorialPage named as configured; the page's text is the localization
// key "Tutorial.<scene>.<page>", the screen's headline
// "Tutorial.<scene>.Headline". The screens that do more (pictures,
// computed neighbours) derive from it and dress their pages in the
// constructor.
#pragma once
#include <string>
#include <vector>

#include "app/tutorial_scene.h"
#include "engine/ui/node.h"
#include "tutorial/tutorial_page.h"

namespace spl {

class TutorialScreen : public TutorialScene {
 public:
  TutorialScreen(engine::Scene& scene, std::string name, std::string previous, std::string next);

  const std::string name;
  engine::Node& sceneCanvasGroup;    // the whole screen
  std::vector<TutorialPage*> pages;  // the steps, as pages

  // The page called `pageName`; null when there is none.
  TutorialPage* Page(const std::string& pageName) const;

  engine::Scene& Scene() { return scene; }
  engine::Task<> Start() override;
};

// Whether `scene` is one of the tutorial's own screens.
bool IsTutorialScreen(const std::string& scene);

}  // namespace spl
