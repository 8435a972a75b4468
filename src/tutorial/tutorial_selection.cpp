/*
 * Puts a question card and a notice card into one hidden group and leads the player from one to
 * the other, or out of the scene. The constructor builds the nodes and starts a task that loads
 * both voices one after the other, then fades the group in and speaks the question. Start leaves
 * directly, while Cancel swaps the cards and leaves the exit to the notice's button. Both voice
 * handles are tested before use, so the screen also works silently.
 */
#include "tutorial/tutorial_selection.h"

#include "app/game_manager.h"
#include "app/scene_names.h"
#include "app/shared/audio_fades.h"
#include "app/shared/custom_player_prefs.h"
#include "app/shared/ui_fades.h"
#include "audio/voice_source.h"
#include "engine/runtime/scene_canvas.h"
#include "engine/ui/ui.h"
#include "game/game_catalog.h"
#include "tutorial/tutorial_settings.h"
#include "ui/dashboard.h"

namespace spl {

using namespace engine;

namespace {

Node& Screen(Scene& scene) {
  return ui::Group(CreateSceneCanvas(scene, scenes::TutorialSelection), "Screen").Hidden();
}

// Returns the column rather than the panel, so callers add their widgets straight into the padded
// layout.
ui::Ref<VerticalLayoutGroup> Card(Node& group) {
  auto card = ui::Panel(group, "Card").At(ui::Anchor::Center).Size(960, 1180);
  return ui::Column(card, {.padding = 70, .spacing = 40});
}

Node& Selection(Node& screen, TutorialSelection& s) {
  Node& group = ui::Group(screen, "Selection");
  auto col = Card(group);
  ui::Label(col, "Headline", ui::Key("TutorialSelection.Headline"), TextStyle::Headline);
  ui::Label(col, "Text", ui::Key("TutorialSelection.Text"));
  ui::Spacer(col);
  ui::Button(col, "Start", ui::Key("TutorialSelection.Start")).Width(760).OnClick([&s] { s.OnStartClick(); });
  ui::Button(col, "Cancel", ui::Key("TutorialSelection.Cancel"), ui::ButtonKind::Quiet)
      .Width(760)
      .OnClick([&s] { s.OnCancelClick(); });
  return group;
}

Node& CancelInfo(Node& screen, TutorialSelection& s) {
  Node& group = ui::Group(screen, "CancelInfo").Hidden();
  auto col = Card(group);
  ui::Label(col, "Headline", ui::Key("TutorialSelection.CancelInfo.Headline"), TextStyle::Headline);
  ui::Label(col, "Text", ui::Key("TutorialSelection.CancelInfo.Text"));
  ui::Spacer(col);
  ui::Button(col, "Next", ui::Key("TutorialSelection.CancelInfo.Next")).OnClick([&s] { s.OnNextClick(); });
  return group;
}

}  // namespace

// Both cards are built into `canvasGroup`, which therefore has to be initialised before them. The
// click handlers only keep the reference to `*this` and use it on a later click.
TutorialSelection::TutorialSelection(Scene& scene)
    : canvasGroup(Screen(scene)),
      selection(Selection(canvasGroup, *this)),
      cancelInfo(CancelInfo(canvasGroup, *this)),
      scene_(scene) {
  scene.Tasks().Start(Start());
}

Task<> TutorialSelection::Start() {
  selectionAudioSource = co_await LoadVoiceSource(TutorialSettings::Current().selectionAudioClip, scene_);
  cancelInfoAudioSource = co_await LoadVoiceSource(TutorialSettings::Current().cancelInfoAudioClip, scene_);
  Fades::Show(canvasGroup);
  if (selectionAudioSource) selectionAudioSource->Play();
}

void TutorialSelection::OnStartClick() {
  canvasGroup.SetInteractable(false);
  CustomPlayerPrefs::SetHasSeenTutorialSelection(true);
  if (selectionAudioSource) AudioFades::FadeOut(*selectionAudioSource.Get());
  GameManager::Instance()->StartGame(true, GameCatalog::Current().baseGame, true,
                                     Fades::Done(Fades::Hide(canvasGroup)));
}

void TutorialSelection::OnCancelClick() {
  // Locks the question card alone: the notice sits in the same `canvasGroup`, and its button must
  // stay usable. The seen flag is not written here but in OnNextClick, so quitting at the notice
  // leaves it unset.
  selection.SetInteractable(false);
  Sequence s = ui::Sequence(canvasGroup);
  // Both fades start at 0 and run together; the appended callback follows them, so the two voices
  // do not overlap.
  s.Insert(0, Fades::Hide(selection));
  if (selectionAudioSource) s.Insert(0, AudioFades::FadeOut(*selectionAudioSource.Get()));
  Node* notice = &cancelInfo;
  SceneAudioSource voice = cancelInfoAudioSource;
  // Captures copies of the pointer and the handle, because the locals are gone by the time the
  // callback runs.
  s.AppendCallback([notice, voice] {
    if (voice) AudioFades::Restart(*voice.Get());
    Fades::Show(*notice);
  });
}

void TutorialSelection::OnNextClick() {
  canvasGroup.SetInteractable(false);
  CustomPlayerPrefs::SetHasSeenTutorialSelection(true);
  if (cancelInfoAudioSource) AudioFades::FadeOut(*cancelInfoAudioSource.Get());
  // Must be set before the switch, as the Dashboard constructor reads this flag to choose its
  // first panel.
  Dashboard::isPopUpAllowed = false;
  GameManager::Instance()->SwitchActiveScene(scenes::Dashboard, true, Fades::Done(Fades::Hide(canvasGroup)));
}

}  // namespace spl
