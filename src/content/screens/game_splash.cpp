/*
 * Builds the splash card hidden, then runs one coroutine that fills it, shows it and leaves for
 * the next scene. Build creates the nodes and hands them over as Parts, the constructor binds them
 * to the class's references, and Start does the rest. Start puts a single clip into the voice
 * sequence, either the tutorial's or the greeting, and that clip's length sets how long the card
 * stays unless the button is tapped.
 */
#include "content/screens/game_splash.h"

#include "app/game_manager.h"
#include "app/scene_names.h"
#include "app/shared/ui_fades.h"
#include "app/shared/wait_for_seconds_or_click.h"
#include "content/screens/picture_loader.h"
#include "content/screens/selection_settings.h"
#include "engine/core/local_time.h"
#include "engine/runtime/scene_canvas.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui.h"

namespace spl {

using namespace engine;

// Pointers, because Build fills them one by one; the class holds references, which must be bound
// at construction.
struct GameSplash::Parts {
  Node* screen;
  engine::Text* headline;
  Node* text;
  Image* picture;
  engine::Button* next;
};

namespace {
GameSplash::Parts Build(Scene& scene) {
  GameSplash::Parts p{};
  p.screen = &ui::Group(CreateSceneCanvas(scene, scenes::GameSplash), "Screen").Hidden().Get();
  auto card = ui::Panel(*p.screen, "Card").At(ui::Anchor::Center, {0, 60}).Size(960, 1340);
  auto col = ui::Column(card, {.padding = 70, .spacing = 40});
  p.picture = &ui::Picture(col, "Picture", Sprite{}).Size(520, 440).Active(false).Get();
  p.headline = &ui::Label(col, "Headline", ui::Key("GameSplash.Tutorial.Headline"), TextStyle::Title).Height(300).Get();
  p.text = &ui::Label(col, "Text", ui::Key("GameSplash.Tutorial.Text")).Height(300).Active(false).Get();
  // A game's welcome; the tutorial has its own text instead.
  ui::Label(col, "Welcome", ui::Key("GameSplash.Welcome"), TextStyle::Subhead).Height(160).Active(false);
  ui::Spacer(col);
  p.next = &ui::Button(col, "Next", ui::Key("GameSplash.Next")).Get();
  return p;
}
}  // namespace

// The temporary from Build lives until the delegated constructor has finished, so the reference to
// it is good for all the initialisers.
GameSplash::GameSplash(Scene& scene) : GameSplash(scene, Build(scene)) {}

GameSplash::GameSplash(Scene& scene, const Parts& p)
    : canvasGroup(*p.screen),
      headline(*p.headline),
      headlineText(*LocalizedTextOf(headline)),
      text(*p.text),
      picture(*p.picture),
      audioClips(SelectionSettings::Current().audioClips),
      tutorialAudioClip(SelectionSettings::Current().tutorialAudioClip),
      nextButton(*p.next),
      scene_(scene) {
  // Started from the body, so that every member, sequence_ included, exists before the coroutine
  // can use it.
  scene.Tasks().Start(Start());
}

Task<> GameSplash::Start() {
  // Voice sources belong to the active scene: wait until this one is.
  if (SceneManager::Active() != &scene_) co_await WaitUntil([this] { return SceneManager::Active() == &scene_; });
  GameManager& game = *GameManager::Instance();
  // Taken before the waits below, so a slow picture or clip does not shift the start time; the
  // greeting is chosen by this same value.
  game.GameStartDateTime = LocalTime::Now();
  if (game.IsTutorialEnabled) {
    headlineText.SetKey("GameSplash.Tutorial.Headline");
    text.SetActive(true);
    co_await sequence_.Add(tutorialAudioClip);
  } else {
    headlineText.SetKey(game.SelectedExpansion.nameLocalizationKey);
    // Welcome is not in Parts and is found by its name beside the text; if the name in Build
    // changes, the welcome just stays hidden.
    if (Node* welcome = text.Parent()->Find("Welcome")) welcome->SetActive(true);
    // A failed load leaves the picture inactive and the splash goes on without it.
    const bool loaded = co_await LoadPicture(PictureReference(game.SelectedExpansion.spriteReference), picture);
    if (loaded) picture.SetActive(true);
    co_await sequence_.Add(audioClips.GetAudioClip(game.GameStartDateTime));
  }
  // Fades in only now, when texts, picture and voice are ready, so nothing pops in later.
  Fades::Show(canvasGroup);
  sequence_.Play(0);
  co_await WaitForSecondsOrClick(sequence_.Length(), nextButton);
  // A tap can end the wait while the voice is still speaking, so it is faded out here.
  sequence_.FadeOut(false);
  canvasGroup.SetInteractable(false);
  // The way on depends on WasTutorialEnabled, a different flag from the IsTutorialEnabled that
  // chose the text above.
  game.SwitchActiveScene(game.WasTutorialEnabled ? scenes::StartingPlayer : scenes::PlayerSetup, true,
                         Fades::Done(Fades::Hide(canvasGroup)));
}

}  // namespace spl
