/*
 * Builds the screen that collects the players and turns the toggles that are on into Player
 * objects for GameManager. The constructor lays out the nodes, adds the toggles and starts the
 * Start routine, which restores known players, connects the toggles and fades the screen in once
 * its voice clip is added. From then on toggle state changes drive the two instructions and the
 * next button. OnNextClick ends the screen: it sets leaving_, and both it and UpdateNextButton
 * check that flag first.
 */
#include "flow/player_setup.h"

#include "app/game_manager.h"
#include "app/global_ui.h"
#include "app/scene_names.h"
#include "app/shared/ui_fades.h"
#include "app/shared/utility.h"
#include "engine/runtime/scene_canvas.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui.h"
#include "flow/flow_settings.h"
#include "flow/player_names.h"
#include "ui/player_pieces.h"

namespace spl {

using namespace engine;

struct PlayerSetup::Parts {
  Node* screen;
  Text* selection;
  Text* input;
  Node* toggles;
  Node* next;
};

namespace {

// Runs before any member exists, because the reference members of PlayerSetup have to be bound to
// finished nodes. The screen group is created hidden and stays so until the last line of Start.
PlayerSetup::Parts Build(Scene& scene) {
  PlayerSetup::Parts p{};
  p.screen = &ui::Group(CreateSceneCanvas(scene, scenes::PlayerSetup), "Screen").Hidden().Get();
  // Below the settings gear of the shared interface.
  auto header = ui::Panel(*p.screen, "Header").At(ui::Anchor::Top, {0, -200}).Size(960, 330);
  ui::Label(header, "Headline", ui::Key("PlayerSetup.Headline"), TextStyle::Headline)
      .At(ui::Anchor::TopStretch, {0, -40})
      .Height(110);
  // The two instructions share one place and cross-fade.
  p.selection = &ui::Label(header, "SelectionText", ui::Key("PlayerSetup.SelectionText"))
                     .Fill(40, 40, 40, 150)
                     .Align(TextAlign::MiddleCenter)
                     .Get();
  // Starts at alpha 0 because no name is being entered yet; OnPlayerToggleStateChanged swaps the
  // two alphas.
  p.input = &ui::Label(header, "InputText", ui::Key("PlayerSetup.InputText"))
                 .Fill(40, 40, 40, 150)
                 .Align(TextAlign::MiddleCenter)
                 .Alpha(0)
                 .Get();
  p.toggles = &ui::Group(*p.screen, "Toggles").At(ui::Anchor::Center, {0, -130}).Size(1000, 1020).Get();
  p.next = &ui::Button(*p.screen, "Next", ui::Key("PlayerSetup.Next")).At(ui::Anchor::Bottom, {0, 110}).Get();
  return p;
}

}  // namespace

PlayerSetup::PlayerSetup(Scene& scene) : PlayerSetup(scene, Build(scene)) {}

PlayerSetup::PlayerSetup(Scene& scene, const Parts& p)
    : canvasGroup(*p.screen),
      selectionText(*p.selection),
      inputText(*p.input),
      nextButton(*p.next),
      idleModeration(FlowSettings::Current().playerSetup.idleClips),
      scene_(scene) {
  const auto& settings = FlowSettings::Current().playerSetup;
  for (std::size_t i = 0; i < settings.playerToggles.size(); ++i) {
    // Two columns, top row first.
    const Vec2 at{i % 2 == 0 ? -240.0f : 240.0f, i < 2 ? 255.0f : -255.0f};
    // Index 0 lands at {-240, 255}, 1 at {240, 255}, 2 at {-240, -255} and 3 at {240, -255}. The
    // position in playerToggles matters later, as Start uses a player's Id as the index.
    playerToggles.push_back(&PlayerToggle::Add(*p.toggles, settings.playerToggles[i], at, settings.nameCharacterLimit,
                                               settings.clickSound, settings.disappearSound));
  }
  ui::Ref<Button>(static_cast<Button&>(nextButton)).OnClick([this] { OnNextClick(); });
  Fades::Init(nextButton, false);
  // Comes last because the routine walks playerToggles and uses the members set up above.
  scene.Tasks().Start(Start());
}

Task<> PlayerSetup::Start() {
  // Voice sources belong to the active scene: wait until this one is.
  if (SceneManager::Active() != &scene_) co_await WaitUntil([this] { return SceneManager::Active() == &scene_; });
  GameManager& game = *GameManager::Instance();
  // Brings back the players the game already knows. An Id without a toggle is skipped, so the
  // index below stays in range.
  for (const PlayerPtr& player : game.Players())
    if (player->Id >= 0 && player->Id < static_cast<int>(playerToggles.size()))
      playerToggles[static_cast<std::size_t>(player->Id)]->Init(*player);
  for (PlayerToggle* toggle : playerToggles) {
    toggle->Start();
    toggle->StateChanged.Connect([this](PlayerToggle::State s) { OnPlayerToggleStateChanged(s); });
  }
  // Init of a toggle raises no StateChanged, so restored players would not bring up the button by
  // themselves; the count is taken here once.
  Fades::Init(nextButton, HasEnoughPlayers());

  const auto& settings = FlowSettings::Current().playerSetup;
  // A named reference: the sequence's routine keeps its own copy across the wait.
  ClipReference clip =
      game.IsTutorialEnabled ? settings.tutorialAudioClip : settings.audioClips.GetAudioClip(game.GameStartDateTime);
  co_await audioSequence.Add(clip);
  // Length is read after the awaited Add, so it covers the clip just added. The tutorial plays no
  // idle reminder.
  if (!game.IsTutorialEnabled) idleModeration.Play(audioSequence.Length());
  audioSequence.Play(0);
  if (GlobalUi* ui = GlobalUi::Instance()) {
    Fades::Show(static_cast<Node&>(ui->backgroundLight));
    Fades::Show(ui->gameControls);
  }
  Fades::Show(canvasGroup);
}

// PENDING does not touch the next button, since a card going from OFF to PENDING leaves the number
// of ON cards as it was. OFF does not touch the instructions, because leaving takes no name entry.
void PlayerSetup::OnPlayerToggleStateChanged(PlayerToggle::State state) {
  switch (state) {
    case PlayerToggle::State::PENDING:
      DoFade(selectionText, 0, Fades::DURATION).SetEase(Ease::Linear);
      DoFade(inputText, 1, Fades::DURATION).SetEase(Ease::Linear);
      return;
    case PlayerToggle::State::ON:
      DoFade(selectionText, 1, Fades::DURATION).SetEase(Ease::Linear);
      DoFade(inputText, 0, Fades::DURATION).SetEase(Ease::Linear);
      UpdateNextButton();
      return;
    case PlayerToggle::State::OFF:
      UpdateNextButton();
      return;
  }
}

// A card whose name is still being typed does not count: one ON and one PENDING give 1 and the
// button stays away, two ON give 2 and it shows.
bool PlayerSetup::HasEnoughPlayers() const {
  int on = 0;
  for (const PlayerToggle* t : playerToggles) on += t->CurrentState() == PlayerToggle::State::ON ? 1 : 0;
  return on >= 2;
}

void PlayerSetup::UpdateNextButton() {
  // A name entry that ends after Next was pressed still raises ON; without this check the button
  // would fade in again on the leaving screen.
  if (leaving_) return;
  if (HasEnoughPlayers()) Fades::Show(nextButton);
  else Fades::Hide(nextButton);
}

void PlayerSetup::OnNextClick() {
  if (leaving_ || !HasEnoughPlayers()) return;
  leaving_ = true;
  GameManager& game = *GameManager::Instance();
  const int limit = FlowSettings::Current().playerSetup.nameCharacterLimit;
  // Both lists are filled in the same pass, so names[i] belongs to on[i]. The loop below relies on
  // that, and MakeNamesDistinct therefore has to keep count and order.
  std::vector<PlayerToggle*> on;
  std::vector<std::string> names;
  for (PlayerToggle* t : playerToggles)
    if (t->CurrentState() == PlayerToggle::State::ON) {
      on.push_back(t);
      names.push_back(t->Name());
    }
  MakeNamesDistinct(names, limit);
  std::vector<PlayerPtr> players;
  for (std::size_t i = 0; i < on.size(); ++i) {
    auto player = std::make_shared<Player>();
    // Index is the place among the players who joined, Id the colour. With toggles 0, 2 and 3 on,
    // the Index values are 0, 1, 2 and the Id values 0, 2, 3.
    player->Index = static_cast<int>(i);
    player->Id = on[i]->id;
    player->Name = names[i];
    player->Color = on[i]->fill.GetColor();
    player->Icon = PlayerLooks::Of(on[i]->id).symbol;
    players.push_back(std::move(player));
  }
  game.SetPlayers(players);
  if (game.IsTutorialEnabled) {
    game.TutorialPlayers = players;
    // Only the order of the tutorial's own list changes; the Index in the players stays as
    // assigned above.
    Utility::Shuffle(game.TutorialPlayers);
  }
  audioSequence.FadeOut(false);
  idleModeration.FadeOut();
  canvasGroup.SetInteractable(false);
  // The action runs after this screen is unloaded, so it captures the manager and not this.
  GameManager* manager = &game;
  game.SwitchActiveScene(game.IsTutorialEnabled ? scenes::GameComponents : scenes::PlayerAnchorSelection, true,
                         Fades::Done(Fades::Hide(canvasGroup)), [manager] { manager->StartGameOrReturnToMenu(); });
}

}  // namespace spl
