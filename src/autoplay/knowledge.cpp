/*
 * Copies the game's current question into plain records for the bot. The cast to the wanted
 * content type decides: another kind of question, or no game at all, ends as nullopt.
 */
#include "autoplay/knowledge.h"

#include <memory>

#include "app/game_manager.h"
#include "game/content.h"

namespace spl::autoplay {

namespace {
// The shared pointer keeps the content alive while its fields are copied, and the const type keeps
// the bot from changing it.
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

}  // namespace spl::autoplay
