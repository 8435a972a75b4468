#include "events/screens.h"

#include <memory>
#include <optional>

#include "app/base_scene.h"
#include "app/game_manager.h"
#include "app/scene_names.h"
#include "app/screen_registry.h"
#include "engine/core/signal.h"
#include "events/action_event.h"
#include "events/card_event.h"
#include "events/event_settings.h"
#include "events/extra_question_event.h"
#include "events/joker_event.h"
#include "events/move_event.h"
#include "events/random_event_info.h"
#include "events/random_event_trigger.h"

namespace spl {

namespace {
// Every game start makes the card event possible again; the saved game
// keeps whether it still is, and a resumed game sets it back.
void OnBaseSceneBuilt(engine::Scene& scene, GlobalUi&) {
  GameManager* manager = GameManager::Instance();
  if (!manager) return;
  manager->cardEventIsAvailable = [] { return CardEventInfo::isAvailable; };
  manager->setCardEventIsAvailable = [](bool available) { CardEventInfo::isAvailable = available; };
  scene.Own(std::make_unique<engine::Connection>(manager->CardEventBecameAvailable,
                                                 [] { CardEventInfo::isAvailable = true; }));
}

std::optional<engine::Signal<engine::Scene&, GlobalUi&>::Id> baseSceneBuilt;
}  // namespace

bool RegisterEventScreens(const std::string& configFolder, std::string* error) {
  if (!InstallSettings(EventSettings::LoadFolder(configFolder, error))) return false;
  CardEventInfo::isAvailable = true;
  RegisterStartedScreen<ExtraQuestionEvent>(scenes::ExtraQuestionEvent);
  RegisterStartedScreen<ActionEvent>(scenes::ActionEvent);
  RegisterStartedScreen<CardEvent>(scenes::CardEvent);
  RegisterStartedScreen<JokerEvent>(scenes::JokerEvent);
  RegisterStartedScreen<MoveEvent>(scenes::MoveEvent);
  InstallRandomEventTrigger();
  // Registering again (a test's fresh app) replaces the earlier listener.
  if (baseSceneBuilt) BaseSceneBuilt().Disconnect(*baseSceneBuilt);
  baseSceneBuilt = BaseSceneBuilt().Connect(OnBaseSceneBuilt);
  return true;
}

}  // namespace spl
