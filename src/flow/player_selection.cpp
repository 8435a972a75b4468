/*
 * Lets one player claim a solo mini-game by tapping a buzzer and then leads into that game. The
 * Start task creates the buzzers and plays the intro; a tap starts the Select task, which sets the
 * active player, plays the outro and switches scenes. A buzzer tap and the back button share the
 * chosen_ flag, so whichever comes first wins and the other does nothing. Intro and outro are
 * separate sequences, and the voice skip button is moved from one to the other.
 */
#include "flow/player_selection.h"

#include "app/game_manager.h"
#include "app/scene_names.h"
#include "app/shared/ui_fades.h"
#include "app/ui_layout.h"
#include "audio/audio_manager.h"
#include "engine/runtime/scene_canvas.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui.h"
#include "flow/flow_settings.h"

namespace spl {

using namespace engine;

// Passes the built nodes to the second constructor, which dereferences all of them, so Build must
// leave none null.
struct PlayerSelection::Parts {
  Node* screen;
  Node* content;
  Text* text;
  Node* back;
  Node* buzzers;
  VoiceSkipButton* skip;
};

namespace {
PlayerSelection::Parts Build(Scene& scene, PlayerSelection& self) {
  PlayerSelection::Parts p{};
  p.screen = &ui::Group(CreateSceneCanvas(scene, scenes::PlayerSelection), "Screen").Hidden().Get();
  p.content = &ui::Group(*p.screen, "Content").Get();
  // Between the side seats, clear of every buzzer.
  auto card = ui::Panel(*p.content, "Card").At(ui::Anchor::Center, {0, 0}).Size(700, 420);
  // A first key for the label; Start sets the final one when it knows whether the tutorial is on.
  p.text = &ui::Label(card, "Text", ui::Key(FlowSettings::Current().playerSelection.textLocalizationKey),
                      TextStyle::Subhead)
                .Fill(50, 50, 50, 110)
                .Align(TextAlign::MiddleCenter)
                .Get();
  // Starts inactive, as Start turns it on for the tutorial alone.
  p.back = &ui::Button(card, "Back", ui::Key("PlayerSelection.Back"), ui::ButtonKind::Quiet)
                .At(ui::Anchor::Bottom, {0, -180})
                .Width(300)
                .Active(false)
                .OnClick([&self] { self.OnBackClick(); })
                .Get();
  p.skip = &VoiceSkipButton::Add(card);
  ui::Ref<Button>(p.skip->button).At(ui::Anchor::TopRight, {-20, -20}).Size(110, 110);
  // A sibling of Content rather than a child, so the card and the buzzers can be faded and
  // disabled separately.
  p.buzzers = &ui::Group(*p.screen, "Buzzers").Get();
  return p;
}
}  // namespace

// Build gets a reference to an object whose members don't exist yet; it may store it for the click
// handler but not use it.
PlayerSelection::PlayerSelection(Scene& scene) : PlayerSelection(scene, Build(scene, *this)) {}

PlayerSelection::PlayerSelection(Scene& scene, const Parts& p)
    : canvasGroup(*p.screen),
      content(*p.content),
      text(*LocalizedTextOf(*p.text)),
      backButton(*p.back),
      playerBuzzerContainer(*p.buzzers),
      voiceSkip(*p.skip),
      scene_(scene) {
  scene.Tasks().Start(Start());
}

Task<> PlayerSelection::Start() {
  if (SceneManager::Active() != &scene_) co_await WaitUntil([this] { return SceneManager::Active() == &scene_; });
  GameManager& game = *GameManager::Instance();
  const auto& settings = FlowSettings::Current().playerSelection;
  const bool tutorial = game.IsTutorialEnabled;
  const auto& intros = tutorial ? settings.tutorialIntros : settings.intros;
  text.SetKey(tutorial ? settings.tutorialTextLocalizationKey : settings.textLocalizationKey);
  backButton.SetActive(tutorial);
  Layout::KeepAtSeats(playerBuzzerContainer);
  const auto& players = game.Players();
  for (std::size_t i = 0; i < players.size(); ++i) {
    auto& buzzer = PlayerBuzzer::Add(playerBuzzerContainer, "Buzzer" + std::to_string(i));
    buzzer.Init(*players[i]);
    // The handler captures its own copy of the pointer, so it depends neither on the loop index
    // nor on the players list.
    PlayerPtr player = players[i];
    buzzer.button.onClick.Connect([this, &buzzer, player] { OnPlayerBuzzerClick(buzzer, player); });
  }
  // Mini-game 5 in phase 2 gives 5 - 2 = 3, the fourth intro. An index outside the list adds no
  // clip, and the screen still opens.
  const int index = SoloIndex(game.MiniGameNumber(), game.Phase());
  if (index >= 0 && index < static_cast<int>(intros.size()))
    co_await introAudioSequence.Add(intros[static_cast<std::size_t>(index)]);
  introAudioSequence.Play(0);
  voiceSkip.Speak(introAudioSequence);
  Fades::Show(canvasGroup);
}

void PlayerSelection::OnPlayerBuzzerClick(class PlayerBuzzer& buzzer, const PlayerPtr& player) {
  // A null player is turned away before chosen_ is set, so such a tap does not use up the choice.
  if (chosen_ || !player) return;
  chosen_ = true;
  scene_.Tasks().Start(Select(&buzzer, player));
}

// Takes a pointer and a copy instead of references, because the task goes on after the click
// handler's call has returned.
Task<> PlayerSelection::Select(class PlayerBuzzer* buzzer, PlayerPtr player) {
  GameManager& game = *GameManager::Instance();
  game.SetActivePlayer(player);
  Layout::SetScreenOrientation(*player);
  // No more choices; the speaker stays tappable for the outro.
  playerBuzzerContainer.SetInteractable(false);
  // Disabled on its own because it leaves the container next, and the container's setting would no
  // longer cover it.
  buzzer->button.SetInteractable(false);
  // The tapped buzzer stays in sight while the rest goes.
  buzzer->button.SetParent(&canvasGroup, true);
  introAudioSequence.FadeOut(false);
  voiceSkip.Clear();
  Fades::Hide(content);
  Fades::Hide(playerBuzzerContainer);

  const int n = game.MiniGameNumber();
  // This case plays no outro. The scene switch is tied to the end of the buzzer's animation
  // instead, and the rest of the task is skipped.
  if (game.IsTutorialEnabled && n == 3) {
    game.SwitchActiveScene(scenes::JokerMarkers, true, Fades::Done(buzzer->Select()));
    co_return;
  }
  buzzer->Select();
  AudioManager* audio = AudioManager::Instance();
  if (audio) audio->PlayBreak();
  // Taken before the outro is loaded, so loading time counts towards the 0.5 s break. If loading
  // takes 0.2 s the outro is delayed by another 0.3 s; if it takes 0.7 s the delay is 0.
  const double tapTime = Time::Now();
  const auto& settings = FlowSettings::Current().playerSelection;
  const int index = SoloIndex(n, game.Phase());
  ClipReference outro;
  // A tutorial outro is the same clip for whoever tapped, while a normal one is chosen for the
  // player. If the index is out of range, outro keeps its default value.
  if (game.IsTutorialEnabled) {
    if (index >= 0 && index < static_cast<int>(settings.tutorialOutros.size()))
      outro = settings.tutorialOutros[static_cast<std::size_t>(index)];
  } else if (index >= 0 && index < static_cast<int>(settings.outros.size())) {
    outro = settings.outros[static_cast<std::size_t>(index)].GetAssetReference(*player);
  }
  if (outro.RuntimeKeyIsValid()) co_await outroAudioSequence.Add(outro);
  // The outro follows the music's break.
  const double delay = audio && audio->IsMusicEnabled() ? std::max(0.0, tapTime + 0.5 - Time::Now()) : 0.0;
  outroAudioSequence.Play(delay);
  voiceSkip.button.SetParent(&canvasGroup, true);  // the card fades; the speaker stays for the outro
  voiceSkip.Speak(outroAudioSequence, delay);
  // The wait starts now, so the delay is added to the clip's length: 0.3 s and a 4 s clip make 4.3
  // s, unless the speaker button ends it sooner.
  co_await voiceSkip.Wait(delay + outroAudioSequence.Length());
  const MiniGameInfo* info = game.CurrentMiniGameInfo();
  // Falls back to the dashboard when there is no current mini-game info.
  game.SwitchActiveScene(info ? info->sceneName : std::string(scenes::Dashboard), true);
}

void PlayerSelection::OnBackClick() {
  if (chosen_) return;
  // Also blocks the buzzers, so a tap during the fade-out can't start Select.
  chosen_ = true;
  GameManager& game = *GameManager::Instance();
  introAudioSequence.FadeOut(false);
  canvasGroup.SetInteractable(false);
  const int n = game.MiniGameNumber();
  // Mini-game 1 returns to the bidding scene, 2 to the OrderIt splash and any other number to the
  // NotIt splash.
  const char* back = n == 1 ? scenes::Bidding : n == 2 ? scenes::OrderItSplash : scenes::NotItSplash;
  game.SwitchActiveScene(back, false, Fades::Done(Fades::Hide(canvasGroup)));
}

}  // namespace spl
