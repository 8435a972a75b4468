/*
 * Shows the board screen after a solo mini-game, speaks the matching instruction and leads on to
 * the next scene. Build makes the nodes hidden; the constructor then starts the Start task, which
 * hooks up the random events, waits for the clip and only then fades the screen in. OnNextClick
 * ends the voice and switches scenes. Two flags make the listener and the button act once.
 */
#include "flow/move.h"

#include "app/game_manager.h"
#include "app/scene_names.h"
#include "app/shared/ui_fades.h"
#include "app/shared/utility.h"
#include "audio/audio_manager.h"
#include "engine/runtime/scene_canvas.h"
#include "engine/ui/ui.h"
#include "flow/board_headline.h"
#include "flow/board_pieces.h"
#include "flow/board_settings.h"
#include "ui/voice_skip_button.h"

namespace spl {

using namespace engine;

Move::RandomEventTriggerFactory Move::randomEventTrigger;

int SoloIndex(int n, int miniGameCountPerPhase) {
  if (miniGameCountPerPhase <= 0) return 0;
  // With 4 games per phase, n = 2, 3 and 4 give 0, 1 and 2, and n = 6 gives 5 - 1 - 1 = 3. n = 5
  // repeats 2, and n = 1 gives -1.
  return (n - 1) - (n - 1) / miniGameCountPerPhase - 1;
}

// Carries the nodes from Build to the private constructor, because reference members can only be
// bound in its initialiser list.
struct Move::Layout {
  Node& group;
  Node& buzzers;
  GameBoard& board;
  VoiceSkipButton& skip;
};

namespace {
Move::Layout Build(Scene& scene, Move& screen) {
  const BoardSettings& s = BoardSettings::Current();
  Canvas& canvas = CreateSceneCanvas(scene, scenes::Move);
  Node& group = ui::Group(canvas, "Screen").Hidden();
  auto card = ui::Panel(group, "Card").At(ui::Anchor::Top, {0, -200}).Size(960, 1340);
  auto col = ui::Column(card, {.padding = 50, .spacing = 20});
  auto head = BoardHeadline(col, ui::Key(s.moveHeadlineKey), 130);
  ui::Label(col, "Text", ui::Key(s.moveTextKey)).Height(250);
  Node& boardSlot = ui::Group(col, "Board").Size(780, 780);
  GameBoard& board = GameBoard::Add(boardSlot, "GameBoard", 780);
  VoiceSkipButton& skip = head.voiceSkip;
  ui::Button(group, "Next", ui::Key(s.moveNextKey)).At(ui::Anchor::Bottom, {0, 150}).Width(760).OnClick([&screen] {
    screen.OnNextClick();
  });
  // The players' buzzers stand at their seats round the screen's edge, on top.
  Node& buzzers = ui::Group(group, "PlayerBuzzers");
  return {group, buzzers, board, skip};
}
}  // namespace

// Build runs before the members exist, so it may only keep the reference to the screen for the
// click handler, not read through it.
Move::Move(Scene& scene) : Move(scene, Build(scene, *this)) {}

Move::Move(Scene& scene, Layout&& layout)
    : canvasGroup(layout.group),
      playerBuzzerContainer(layout.buzzers),
      gameBoard(layout.board),
      voiceSkip(layout.skip),
      scene_(scene) {
  gameBoard.Init();
  scene.Tasks().Start(Start());
}

Task<> Move::Start() {
  GameManager* manager = GameManager::Instance();
  if (!manager) co_return;
  if (randomEventTrigger)
    if (Signal<>* triggered = randomEventTrigger(scene_, playerBuzzerContainer, canvasGroup)) {
      // The trigger belongs to this scene like the screen: both go together,
      // so the listener needs no disconnecting. The first tap silences the
      // instruction for good; the event speaks now.
      listening_ = true;
      triggered->Connect([this] {
        if (!listening_) return;
        listening_ = false;
        audioSource.FadeOut(false);
        voiceSkip.Clear();
      });
    }
  const auto& clips = BoardSettings::Current().moveAudioClips;
  // The wait holds the screen hidden until the clip is added. An empty list skips it, and the
  // screen appears without an instruction.
  if (!clips.empty()) {
    const int index = SoloIndex(manager->MiniGameNumber(), manager->Catalog().miniGameCountPerPhase);
    co_await audioSource.Add(Utility::ElementAtWrapped(clips, index));
  }
  Fades::Show(canvasGroup);
  audioSource.Play(0);
  voiceSkip.Speak(audioSource);
}

void Move::OnNextClick() {
  if (leaving_) return;  // a double tap, or a tap during the fade
  leaving_ = true;
  GameManager* manager = GameManager::Instance();
  std::string next = scenes::ExtraMarker;
  // The number already names the coming game: with 12 games, 11 still goes to the hand-over and 12
  // goes straight to the splash.
  if (manager->MiniGameNumber() >= manager->MiniGameCount()) {
    next = scenes::MiniGameSplash;  // the last mini-game comes without a hand-over
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayPreGameLoop();
  }
  audioSource.FadeOut(false);
  voiceSkip.Clear();
  manager->SwitchActiveScene(next, true, Fades::Done(Fades::Hide(canvasGroup)));
}

}  // namespace spl
