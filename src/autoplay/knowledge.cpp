#include "autoplay/knowledge.h"

#include <memory>

#include "app/game_manager.h"
#include "content/asset_bundle_manager.h"
#include "events/extra_question_event.h"
#include "minigames/map.h"
#include "game/content.h"

namespace spl::autoplay {

namespace {
template <typename Record>
std::shared_ptr<const Record> Current() {
  const GameManager* game = GameManager::Instance();
  return game ? std::dynamic_pointer_cast<const Record>(game->CurrentMiniGameContent()) : nullptr;
}
}  // namespace

std::optional<QuizAnswer> CurrentQuiz() {
  const auto q = Current<QuizContent>();
  if (!q) return std::nullopt;
  return QuizAnswer{q->task, {q->item1, q->item2, q->item3, q->item4}, q->solution};
}

std::optional<OrderAnswer> CurrentOrder() {
  const auto q = Current<OrderItContent>();
  if (!q) return std::nullopt;
  return OrderAnswer{q->task, {q->item1, q->item2, q->item3, q->item4}, q->solution};
}

std::optional<EstimateAnswer> CurrentEstimate() {
  const auto q = Current<EstimateItContent>();
  if (!q) return std::nullopt;
  return EstimateAnswer{q->task, q->solution, q->min, q->max};
}

std::optional<engine::Vec2> CurrentPinTarget() {
  const auto q = Current<PinItContent>();
  const GameManager* game = GameManager::Instance();
  const AssetBundleManager* bundles = AssetBundleManager::Instance();
  const MiniGameInfo* info = game ? game->CurrentMiniGameInfo() : nullptr;
  if (!q || !bundles || !info) return std::nullopt;
  // The map lies in the kind's root bundle or in the content set's own.
  for (const std::string& name : {info->assetBundleNameRoot, info->AssetBundleName}) {
    auto it = bundles->AssetBundles().find(name);
    if (it == bundles->AssetBundles().end() || !it->second ||
        !it->second->Contains(q->map, engine::BundleObjectKind::MapLayout))
      continue;
    auto layout = it->second->LoadMapLayout(q->map);
    if (!layout) return std::nullopt;
    std::string error;
    const auto map = Map::FromLayout(layout.Value(), name + ":" + q->map, &error);
    if (!map) return std::nullopt;
    return map->Project(q->latitude, q->longitude);
  }
  return std::nullopt;
}

std::optional<ExtraQuestionAnswer> DrawnExtraQuestion(const std::string& task) {
  const GameManager* game = GameManager::Instance();
  if (!game) return std::nullopt;
  for (const PlayerPtr& p : game->Players()) {
    const auto* drawn = std::any_cast<ExtraQuestionEvent::Parameters>(&p->RandomEventParameters);
    if (drawn && drawn->content.task == task)
      return ExtraQuestionAnswer{drawn->content.task, {drawn->content.item1, drawn->content.item2}, drawn->content.solution};
  }
  return std::nullopt;
}

}  // namespace spl::autoplay
