#include "minigames/result_screens.h"

#include <memory>
#include <optional>

#include "app/base_scene.h"
#include "app/game_manager.h"
#include "app/global_ui.h"
#include "app/shared/ui_fades.h"
#include "engine/core/signal.h"
#include "minigames/result_settings.h"
#include "minigames/score_display_group.h"

namespace spl {

namespace {
// The bars go on GlobalUi's upper canvas, under its buttons and the
// settings; they build themselves for every new list of players, reset
// with the shared interface and hide when a mini-game ends.
void OnBaseSceneBuilt(engine::Scene& scene, GlobalUi& globalUi) {
  engine::Node* canvas = globalUi.gameControls.Parent();
  if (!canvas) return;
  auto& group = scene.Make<PlayerScoreDisplayGroup>(*canvas, ResultSettings::Current());
  PlayerScoreDisplayGroup* bars = &group;
  globalUi.onResetScoreDisplays = [bars] { bars->Reset(); };
  GameManager* manager = GameManager::Instance();
  if (!manager) return;
  manager->hideScoreDisplays = [bars]() -> WaitFor { return Fades::Done(bars->Hide()); };
  manager->showScoreDisplays = [bars]() -> WaitFor { return Fades::Done(bars->Show()); };
  scene.Own(std::make_unique<engine::Connection>(manager->PlayersChanged, [bars] { bars->Init(); }));
  if (!manager->Players().empty()) bars->Init();
}

std::optional<engine::Signal<engine::Scene&, GlobalUi&>::Id> baseSceneBuilt;
}  // namespace

bool RegisterResultComponents(const std::string& configFolder, std::string* error) {
  auto settings = ResultSettings::LoadFolder(configFolder, error);
  if (!settings) return false;
  ResultSettings::Install(std::move(*settings));
  // Registering again (a test's fresh app) replaces the earlier listener.
  if (baseSceneBuilt) BaseSceneBuilt().Disconnect(*baseSceneBuilt);
  baseSceneBuilt = BaseSceneBuilt().Connect(OnBaseSceneBuilt);
  return true;
}

}  // namespace spl
