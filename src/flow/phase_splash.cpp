/*
 * Opens a phase by popping in its number and stakes, then playing an introduction chosen by the
 * phase. Build creates the widgets hidden, and Start waits until the scene is the active one
 * before it reads the game and shows them. OnNextClick fades out the screen and the score displays
 * side by side and hands the scene switch a condition covering both.
 */
#include "flow/phase_splash.h"

#include "app/game_manager.h"
#include "app/scene_names.h"
#include "app/shared/ui_fades.h"
#include "audio/audio_manager.h"
#include "engine/runtime/scene_canvas.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui.h"
#include "flow/flow_settings.h"

namespace spl {

using namespace engine;

// Plain pointers let Build fill this in step by step as the widgets are made. The constructor
// dereferences each one, so all must be set by the time Build returns.
struct PhaseSplash::Parts {
  Node* screen;
  LocalizedText* next;
  PhaseHeadline* headline;
  PhaseScoreDisplay* correct;
  PhaseScoreDisplay* incorrect;
  VoiceSkipButton* skip;
};

namespace {
PhaseSplash::Parts Build(Scene& scene, PhaseSplash& self) {
  PhaseSplash::Parts p{};
  p.screen = &ui::Group(CreateSceneCanvas(scene, scenes::PhaseSplash), "Screen").Hidden().Get();
  // Above the score displays at the bottom of the shared interface.
  auto card = ui::Panel(*p.screen, "Card").At(ui::Anchor::Top, {0, -200}).Size(960, 1080);
  p.headline = &PhaseHeadline::Add(card);
  ui::Ref<Node>(p.headline->canvasGroup).At(ui::Anchor::Top, {0, -70});
  auto stakes = ui::Row(card, {.spacing = 40, .align = TextAlign::MiddleCenter}, "Stakes")
                    .At(ui::Anchor::Top, {0, -470})
                    .Size(880, 280);
  p.correct = &PhaseScoreDisplay::Add(stakes, true, "Correct");
  p.incorrect = &PhaseScoreDisplay::Add(stakes, false, "Incorrect");
  Button& next = ui::Button(card, "Next", ui::Key("PhaseSplash.Next1")).At(ui::Anchor::Bottom, {0, 70})
                     .OnClick([&self] { self.OnNextClick(); });
  // Keeps the localized text of the button's label, so that Start can swap its key once the phase
  // is known.
  p.next = LocalizedTextOf(*ui::LabelOf(next));
  p.skip = &VoiceSkipButton::Add(card);
  ui::Ref<Button>(p.skip->button).At(ui::Anchor::TopRight, {-30, -30});
  return p;
}
}  // namespace

PhaseSplash::PhaseSplash(Scene& scene) : PhaseSplash(scene, Build(scene, *this)) {}

PhaseSplash::PhaseSplash(Scene& scene, const Parts& p)
    : canvasGroup(*p.screen),
      nextButtonText(*p.next),
      phaseHeadline(*p.headline),
      correctDisplay(*p.correct),
      incorrectDisplay(*p.incorrect),
      voiceSkip(*p.skip),
      scene_(scene) {
  scene.Tasks().Start(Start());
}

Task<> PhaseSplash::Start() {
  // The task may start while another scene is still active; waiting keeps the pop-in from playing
  // before this one has taken over.
  if (SceneManager::Active() != &scene_) co_await WaitUntil([this] { return SceneManager::Active() == &scene_; });
  GameManager& game = *GameManager::Instance();
  const auto& settings = FlowSettings::Current().phaseSplash;
  const int p = game.Phase();
  nextButtonText.SetKey(p < 2 ? settings.nextButtonLocalizationKey1 : settings.nextButtonLocalizationKey2);
  Fades::Show(canvasGroup);
  phaseHeadline.Show();
  correctDisplay.Show();
  incorrectDisplay.Show();
  if (game.WasTutorialEnabled) {
    // Cleared before the callback, so the displays are brought in once per tutorial and later
    // phases leave them alone. The callback may be unset.
    game.WasTutorialEnabled = false;
    if (game.showScoreDisplays) game.showScoreDisplays();
  }
  // Phases count from 1 and clips from 0: phase 1 plays clip 0, and with three clips phase 4 stays
  // silent. The clip loads after the screen has begun to appear, so the visuals do not wait for
  // it.
  if (p >= 1 && p <= static_cast<int>(settings.audioClips.size())) {
    co_await audioSource.Add(settings.audioClips[static_cast<std::size_t>(p - 1)]);
    audioSource.Play(0);
    voiceSkip.Speak(audioSource);
  }
}

void PhaseSplash::OnNextClick() {
  // Without this a second tap would hide the displays and request the switch again.
  if (leaving_) return;
  leaving_ = true;
  GameManager& game = *GameManager::Instance();
  canvasGroup.SetInteractable(false);
  audioSource.FadeOut(false);
  voiceSkip.Clear();
  WaitFor hidden = Fades::Done(Fades::Hide(canvasGroup));
  // When no callback is set, the empty condition stands for nothing to wait for.
  WaitFor scores = game.hideScoreDisplays ? game.hideScoreDisplays() : WaitFor{};
  // Captured by value, since the condition outlives this call. An empty one counts as finished, so
  // the test holds once both fades that exist are done.
  game.SwitchActiveScene(scenes::MiniGameSplash, true, [hidden, scores] {
    return (!hidden || hidden()) && (!scores || scores());
  });
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayPreGameLoop();
}

}  // namespace spl
