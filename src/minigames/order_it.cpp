#include "minigames/order_it.h"

#include <algorithm>

#include "app/shared/ui_fades.h"
#include "audio/audio_manager.h"
#include "engine/core/log.h"
#include "engine/ui/ui.h"
#include "minigames/minigame_settings.h"

namespace spl {

using namespace engine;

namespace {
Node& TaskCard(Node& game, const MiniGameInfo* info) {
  auto card = ui::Panel(game, "Task").At(ui::Anchor::Top, {0, -290}).Size(960, 400);
  if (info) ui::Label(card, "Kind", ui::Key(info->nameLocalizationKey), TextStyle::Caption).At(ui::Anchor::Top, {0, -30}).Size(860, 64);
  return card;
}
}  // namespace

OrderIt::OrderIt(Scene& s)
    : SoloGame(s, "OrderIt"),
      taskCanvasGroup(TaskCard(game, manager.CurrentMiniGameInfo())),
      task(ui::Label(taskCanvasGroup, "Text", std::string(), TextStyle::Headline)
               .At(ui::Anchor::Center, {0, -10})
               .Size(880, 260)
               .FontSize(60)
               .BestFit(44)),
      info(ui::Label(taskCanvasGroup, "Info", ui::Key("OrderIt.Info"), TextStyle::Caption)
               .At(ui::Anchor::Bottom, {0, 24})
               .Size(880, 64)
               .Active(false)),
      confirmButton(ui::Button(game, "Confirm", ui::Key("OrderIt.Confirm"), ui::ButtonKind::Secondary).At(ui::Anchor::Bottom, {0, 300}).Hidden()) {
  const MiniGameSettings& settings = MiniGameSettings::Current();
  const float height = 4 * OrderItItem::HEIGHT + 3 * SLOT_SPACING;
  gameContent.Place({0.5f, 1}, {0.5f, 1}, {0, -720}, {OrderItItem::WIDTH, height});
  Node& list = ui::Group(gameContent, "Items");
  for (std::size_t i = 0; i < items.size(); ++i) {
    OrderItItem& item = OrderItItem::Add(list, "Item" + std::to_string(i), manager.Config().neutralColor);
    item.rectTransform.SetAnchoredPosition({0, -static_cast<float>(i) * (OrderItItem::HEIGHT + SLOT_SPACING)});
    item.correctSound = settings.itemCorrectSound;
    item.incorrectSound = settings.itemIncorrectSound;
    item.dragSound = settings.itemDragSound;
    items[i] = &item;
  }
  // The next button takes the place of the confirm button.
  ui::Ref<Button>(nextButton).At(ui::Anchor::Bottom, {0, 300});
  confirmButton.onClick.Connect([this] { OnConfirmClick(); });
  Fades::Init(taskCanvasGroup, false);
}

Task<> OrderIt::Start() {
  co_await SoloGame::Start();
  const MiniGameSettings& settings = MiniGameSettings::Current();
  for (ClipReference clip : {settings.itemCorrectSound, settings.itemIncorrectSound, settings.itemDragSound})
    if (clip.RuntimeKeyIsValid()) clip.LoadAsync();
  itemPositions.clear();
  for (OrderItItem* item : items) {
    itemPositions.push_back(item->rectTransform.AnchoredPosition());
    item->BeginDrag.Connect([this](OrderItItem& i) { OnItemBeginDrag(i); });
    item->Drag.Connect([this](OrderItItem& i) { OnItemDrag(i); });
    item->EndDrag.Connect([this](OrderItItem& i) { UpdateItemPosition(i); });
  }
  Init();
  Show();
}

void OrderIt::Init() {
  content = std::dynamic_pointer_cast<OrderItContent>(manager.CurrentMiniGameContent());
  if (!content) {
    Log::Error("OrderIt: the current question is not an ordering question");
    return;
  }
  task.SetText(content->task);
  const std::string* texts[] = {&content->item1, &content->item2, &content->item3, &content->item4};
  for (std::size_t i = 0; i < items.size(); ++i) items[i]->text.SetText(*texts[i]);
  InitItems();
}

void OrderIt::InitItems() {
  if (!content) return;
  for (std::size_t p = 0; p < content->solution.size(); ++p) {
    const int number = content->solution[p] - '0';
    if (number >= 1 && number <= static_cast<int>(items.size()))
      items[static_cast<std::size_t>(number - 1)]->CorrectEnumeration = static_cast<int>(p) + 1;
  }
  activeItems.assign(items.begin(), items.end());
  const PlayerPtr player = manager.ActivePlayer();
  for (std::size_t i = 0; i < activeItems.size(); ++i) {
    OrderItItem& item = *activeItems[i];
    if (player) {
      item.SetColor(player->Color);
      item.tickColor = player->Color;
    }
    item.SetEnumeration(static_cast<int>(i) + 1);
    KillTweens(item.rectTransform);
    item.rectTransform.SetAnchoredPosition(itemPositions.empty() ? item.rectTransform.AnchoredPosition() : itemPositions[i]);
    item.rectTransform.SetActive(true);
  }
  HideHint();
  hintCoroutine = scene.Tasks().Start(ShowHint());
}

Task<> OrderIt::ShowHint() {
  co_await WaitForSeconds(MiniGameSettings::Current().hintDelay);
  if (activeItems.empty()) co_return;
  hintItem = activeItems.front();
  hintItem->ShowHint(MiniGameSettings::Current().hintDistance);
}

void OrderIt::HideHint() {
  hintCoroutine.Stop();
  if (!hintItem) return;
  hintItem->HideHint();
  if (!hintItem->IsDragged) UpdateItemPosition(*hintItem);
  hintItem = nullptr;
}

Sequence OrderIt::Show() {
  Sequence s = ui::Sequence(canvasGroup);
  s.AppendCallback([this] { game.SetActive(true); });
  for (Node* panel : {&taskCanvasGroup, &miniGameScoreDisplay->canvasGroup}) {
    panel->SetActive(true);
    panel->SetAlpha(0);
    s.Insert(0, DoFade(*panel, 1, 0.25).SetEase(Ease::Linear));
  }
  const double d = 0.25;
  for (std::size_t i = 0; i < activeItems.size(); ++i) {
    Node* body = &activeItems[i]->body;
    body->SetActive(false);
    const double at = d + 0.25 * static_cast<double>(i);
    s.InsertCallback(at, [body] { body->SetActive(true); });
    s.Insert(at, activeItems[i]->Show());
  }
  const double end = d + 0.25 * static_cast<double>(activeItems.size());
  confirmButton.SetAlpha(0);
  s.Insert(end, DoFade(confirmButton, 1, 0.25).SetEase(Ease::Linear).OnStart([this] {
    confirmButton.SetActive(true);
    confirmButton.SetInteractable(true);
  }));
  s.Insert(end, jokerPanel->Show(isSubstituteAnswer));
  if (manager.IsTutorialEnabled) s.InsertCallback(end, [this] { Fades::Show(info); });
  s.OnComplete([this] { game.SetInteractable(true); });
  return s;
}

void OrderIt::OnItemBeginDrag(OrderItItem&) { HideHint(); }

void OrderIt::OnItemDrag(OrderItItem&) { UpdateItemEnumerations(); }

void OrderIt::UpdateItemEnumerations() {
  std::vector<OrderItItem*> byHeight = activeItems;
  std::stable_sort(byHeight.begin(), byHeight.end(), [](const OrderItItem* a, const OrderItItem* b) {
    return a->rectTransform.AnchoredPosition().y > b->rectTransform.AnchoredPosition().y;
  });
  for (std::size_t i = 0; i < byHeight.size(); ++i) {
    OrderItItem& item = *byHeight[i];
    const int place = static_cast<int>(i) + 1;
    if (item.enumeration == place) continue;
    item.SetEnumeration(place);
    if (!item.IsDragged) UpdateItemPosition(item);
  }
}

void OrderIt::UpdateItemPosition(OrderItItem& item) {
  KillTweens(item.rectTransform);
  const std::size_t slot = static_cast<std::size_t>(std::max(item.enumeration - 1, 0));
  if (slot < itemPositions.size()) DoAnchorPos(item.rectTransform, itemPositions[slot], 0.3);
}

std::string OrderIt::CurrentOrder() const {
  std::vector<OrderItItem*> byPlace = activeItems;
  std::sort(byPlace.begin(), byPlace.end(), [](const OrderItItem* a, const OrderItItem* b) {
    return a->enumeration < b->enumeration;
  });
  std::string order;
  for (const OrderItItem* item : byPlace)
    order += static_cast<char>('1' + (std::find(items.begin(), items.end(), item) - items.begin()));
  return order;
}

void OrderIt::OnConfirmClick() {
  if (IsAnswered()) return;
  confirmButton.SetInteractable(false);
  const double interval = MiniGameSettings::Current().revealInterval;
  Sequence s = ui::Sequence(canvasGroup);
  s.Insert(0, DoFade(confirmButton, 0, 0.25).SetEase(Ease::Linear).OnComplete([this] { confirmButton.SetActive(false); }));
  std::vector<OrderItItem*> byPlace = activeItems;
  std::sort(byPlace.begin(), byPlace.end(), [](const OrderItItem* a, const OrderItItem* b) {
    return a->enumeration < b->enumeration;
  });
  bool correct = true;
  const bool isFinal = isSubstituteAnswer;
  const PlayerPtr player = manager.ActivePlayer();
  for (std::size_t i = 0; i < byPlace.size(); ++i) {
    OrderItItem* item = byPlace[i];
    if (player) item->tickColor = player->Color;
    const double at = static_cast<double>(i) * interval;
    s.InsertCallback(at, [item, isFinal] { item->Solve(isFinal); });
    if (correct && !item->IsCorrect()) {
      std::vector<OrderItItem*> all = activeItems;
      s.InsertCallback(at, [all, isFinal] {
        for (OrderItItem* each : all) each->Neutralize(isFinal);
      });
      correct = false;
    }
  }
  HideHint();
  Fades::Hide(info);
  if (AudioManager* audio = AudioManager::Instance()) audio->StopMusic();
  const std::string order = CurrentOrder();
  Solve(correct, order);
  s.InsertCallback(static_cast<double>(byPlace.size()) * interval, [this] {
    ShowNextButton();
    scene.Tasks().Start(PlaySolutionAudio());
  });
}

void OrderIt::UseEliminationJoker() {
  OrderItItem* removed = items.back();
  auto it = std::find(activeItems.begin(), activeItems.end(), removed);
  if (it == activeItems.end()) return;
  if (hintItem == removed) HideHint();
  removed->rectTransform.SetActive(false);
  activeItems.erase(it);
  for (OrderItItem* item : activeItems)
    if (item->CorrectEnumeration > removed->CorrectEnumeration) --item->CorrectEnumeration;
  UpdateItemEnumerations();
  for (OrderItItem* item : activeItems) UpdateItemPosition(*item);
}

void OrderIt::UseVetoJoker() {
  Init();
  jokerPanel->Refresh();
}

void OrderIt::SubstitutePlayerStart() {
  SoloGame::SubstitutePlayerStart();
  for (OrderItItem* item : activeItems) item->DoReset();
  InitItems();
  nextButton.SetActive(false);
  Show();
}

}  // namespace spl
