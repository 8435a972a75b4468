// order_it.h — "OrderIt": the active player puts four items into the right
// order (by date, size, distance ...) by dragging them up and down.
//
// The board (below Screen/Game): Task (the card with the task and, in the
// tutorial, "Info", how to drag), Content/Items/Item<i> for i = 0..3 (item
// i + 1 of the OrderItContent; they start in that order from the top) and
// Confirm. The places are slots from the top: while one card is dragged the
// others make room, and a card let go snaps into the slot of its place.
// If nobody touches a card for `hintDelay` seconds, the top card shows the
// drag hint (a hand, the card bobbing down and up) until a drag begins.
//
// Confirm judges at once and reveals from the top, one card every
// `revealInterval` seconds: a tick for a card at its place, a cross
// otherwise; the first wrong card greys the whole list. After the
// substitute's answer each wrong card also turns its number to its right
// place. The next button and the solution voice follow the reveal.
//
// Jokers: the elimination joker takes the last item (item 4) away and the
// right order of the other three stands; the veto joker brings a new task.
// The substitute starts afresh: all four items in item order, his colour.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/core/task.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/node.h"
#include "engine/ui/text.h"
#include "game/content.h"
#include "minigames/order_it_item.h"
#include "minigames/solo_game.h"

namespace spl {

class OrderIt : public SoloGame {
 public:
  static constexpr float SLOT_SPACING = 24;

  explicit OrderIt(engine::Scene& scene);

  engine::Node& taskCanvasGroup;
  engine::Text& task;
  engine::Node& info;
  engine::Button& confirmButton;
  std::array<OrderItItem*, 4> items{};
  std::shared_ptr<OrderItContent> content;
  std::vector<OrderItItem*> activeItems;  // in item order
  std::vector<engine::Vec2> itemPositions;  // slot k holds place k + 1
  engine::TaskHandle hintCoroutine;
  OrderItItem* hintItem = nullptr;

  engine::Task<> Start() override;
  void UseEliminationJoker() override;
  void UseVetoJoker() override;
  void SubstitutePlayerStart() override;

  void Init();
  void InitItems();
  engine::Task<> ShowHint();
  void HideHint();
  engine::Sequence Show();
  void OnItemBeginDrag(OrderItItem& item);
  void OnItemDrag(OrderItItem& item);
  void UpdateItemEnumerations();
  void UpdateItemPosition(OrderItItem& item);
  void OnConfirmClick();

  // The order on the board: the item numbers from the top ("2413").
  std::string CurrentOrder() const;
};

}  // namespace spl
