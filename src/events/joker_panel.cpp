/*
 * Creates the joker buttons and their dialogs, and decides which buttons the active player sees. A
 * tap on a button opens its dialog, whose signals the panel passes on as its own. Show, Hide and
 * Refresh read the player's state afresh or act on the open dialogs; UsedJokers on the player is
 * the shared record, written by the dialogs and read here.
 */
#include "events/joker_panel.h"

#include "app/game_manager.h"
#include "app/shared/ui_fades.h"
#include "engine/anim/tweens.h"
#include "engine/ui/ui.h"
#include "ui/player_pieces.h"

namespace spl {

using namespace engine;

namespace {
Node& PanelNode(Node& screen) {
  Node& panel = ui::Group(screen, "Jokers");
  panel.Place({0.5f, 0}, {0.5f, 0}, {0, 40}, {960, 250});
  return panel;
}
}  // namespace

JokerPanel::JokerPanel(Scene& scene, Node& screen)
    : canvasGroup(PanelNode(screen)),
      substituteAnswerInfo(ui::Label(canvasGroup, "SubstituteInfo", ui::Key("Joker.SubstituteInfo"), TextStyle::Body)
                               .Fill(0, 40, 0, 40)
                               .Align(TextAlign::MiddleCenter)
                               .Active(false)) {
  // Buttons start inactive, and their array index is the joker id.
  for (int id = 0; id < 3; ++id) {
    Button& button = JokerButton(canvasGroup, "Joker" + std::to_string(id), id);
    button.SetActive(false);
    jokerButtons[static_cast<std::size_t>(id)] = &button;
  }
  // The dialogs cover the whole screen, above everything built so far.
  for (int id = 0; id < 3; ++id) {
    Button& button = *jokerButtons[static_cast<std::size_t>(id)];
    std::unique_ptr<JokerDialog> dialog;
    if (id == 1) dialog = std::make_unique<TipJoker>(scene, screen, button);
    else dialog = std::make_unique<DefaultJoker>(scene, screen, id, button);
    // The raw pointer stays valid after the move below, because moving a unique_ptr does not
    // relocate the dialog it owns.
    JokerDialog* d = dialog.get();
    button.onClick.Connect([d] { d->Show(); });
    d->Shown.Connect([this](int jokerId) { JokerDialogShown.Emit(jokerId); });
    d->JokerUsed.Connect([this](int jokerId) { JokerUsed.Emit(jokerId); });
    jokerDialogs[static_cast<std::size_t>(id)] = std::move(dialog);
  }
}

JokerPanel::~JokerPanel() = default;

Sequence JokerPanel::Show(bool isSubstituteAnswer) {
  Sequence s = ui::Sequence(canvasGroup);
  const GameManager* manager = GameManager::Instance();
  if (!manager) return s;
  if (manager->IsTutorialEnabled && manager->MiniGameNumber() < 3) return s;
  if (isSubstituteAnswer) {
    for (Button* b : jokerButtons) b->SetActive(false);
    substituteAnswerInfo.SetActive(true);
    canvasGroup.SetAlpha(0);
    s.Join(Fades::Show(canvasGroup));
    return s;
  }
  // Undoes an earlier Hide or substitute display before the buttons are laid out.
  Fades::Init(canvasGroup, true);
  substituteAnswerInfo.SetActive(false);
  const PlayerPtr player = manager->ActivePlayer();
  std::vector<Button*> held;
  for (std::size_t id = 0; id < jokerButtons.size(); ++id) {
    const bool used = player && player->UsedJokers.count(static_cast<int>(id));
    // Held buttons are switched off too; the callbacks below turn each one on when its own rise
    // begins.
    jokerButtons[id]->SetActive(false);
    if (!used) held.push_back(jokerButtons[id]);
  }
  // Centres the row for any number of held jokers: three stand at -250, 0 and 250, two at -125 and
  // 125. With three, the last starts at 0.2 s.
  const float k = static_cast<float>(held.size());
  for (std::size_t i = 0; i < held.size(); ++i) {
    Button* b = held[i];
    const float x = (static_cast<float>(i) - (k - 1) / 2) * BUTTON_SPACING;
    b->Place({0.5f, 0}, {0.5f, 0}, {x, -120}, {170, 230});
    s.InsertCallback(0.1 * static_cast<double>(i), [b] { b->SetActive(true); });
    s.Insert(0.1 * static_cast<double>(i), DoAnchorPosY(*b, 0, 0.25));
  }
  return s;
}

// Closes only dialogs that are active, as Hide on a parked one would still play the closing sound.
// The returned sequence covers the panel's fade, not the dialogs' slides.
Sequence JokerPanel::Hide() {
  Sequence s = ui::Sequence(canvasGroup);
  s.Join(Fades::Hide(canvasGroup));
  for (auto& d : jokerDialogs)
    if (d->rectTransform.ActiveSelf()) d->Hide();
  return s;
}

void JokerPanel::Refresh() {
  const GameManager* manager = GameManager::Instance();
  const PlayerPtr player = manager ? manager->ActivePlayer() : nullptr;
  if (!player) return;
  for (int id : player->UsedJokers)
    if (id >= 0 && id < static_cast<int>(jokerButtons.size())) jokerButtons[static_cast<std::size_t>(id)]->SetActive(false);
}

// Installs the settings before the maker, since the dialogs read JokerSettings::Current(). If
// loading fails, neither is changed.
bool RegisterJokerPanel(const std::string& configFolder, std::string* error) {
  auto settings = JokerSettings::LoadFolder(configFolder, error);
  if (!settings) return false;
  JokerSettings::Install(std::move(*settings));
  SoloJokers::SetMaker([](Scene& scene, Node& screen) -> std::unique_ptr<SoloJokers> {
    return std::make_unique<JokerPanel>(scene, screen);
  });
  return true;
}

}  // namespace spl
