/*
 * Builds a tutorial page's nodes and supplies its voice and its transitions. The constructor lays
 * out the page, Init fills the audio sequence according to `voice`, and Show and Hide return
 * sequences for the caller to run. The page's place among the screen's steps decides whether a
 * transition fades the page or the whole screen. onShow and onHide run last, so they can add to a
 * finished sequence.
 */
#include "tutorial/tutorial_page.h"

#include <algorithm>

#include "app/game_manager.h"
#include "app/global_ui.h"
#include "app/scene_names.h"
#include "app/shared/ui_fades.h"
#include "engine/ui/ui.h"
#include "tutorial/tutorial_screen.h"

namespace spl {

using namespace engine;

namespace {

Node& PageGroup(TutorialScreen& screen, const std::string& name) {
  return ui::Group(screen.sceneCanvasGroup, name).Hidden();
}

}  // namespace

// Members initialise in the order they are declared: `text` builds the card inside canvasGroup,
// and continueButton then joins the column that `text` sits in.
TutorialPage::TutorialPage(TutorialScreen& s, const TutorialPageSettings& settings, int i)
    : screen(s),
      name(settings.name),
      index(i),
      canvasGroup(PageGroup(s, settings.name)),
      picture(ui::Group(canvasGroup, "Picture").At(ui::Anchor::Top, {0, -110}).Size(1080, 1060)),
      text([&]() -> Text& {
        auto card = ui::Panel(canvasGroup, "Card").At(ui::Anchor::Bottom, {0, 250}).Size(980, 560);
        auto col = ui::Column(card, {.padding = 50, .spacing = 24});
        ui::Label(col, "Headline", ui::Key("Tutorial." + s.name + ".Headline"), TextStyle::Subhead);
        return ui::Label(col, "Text", ui::Key("Tutorial." + s.name + "." + settings.name)).Grow();
      }()),
      continueButton(ui::Button(*text.Parent(), "Continue", ui::Key("Tutorial.Continue"))
                         .Width(640)
                         .OnClick([this] { screen.OnNextClick(); })),
      clips_(settings.clips) {
  continueButton.SetActive(false);
}

bool TutorialPage::IsEntry() const { return index == 0; }
// Depends on how many steps the screen has now, so the answer holds once all pages are added.
bool TutorialPage::IsExit() const { return index == static_cast<int>(screen.steps.size()) - 1; }

TutorialPage& TutorialPage::Buttons(bool shown) {
  buttons = shown;
  continueButton.SetActive(!shown);
  // The card's own button needs room below the text; the shared buttons'
  // place at the bottom is free then.
  if (Node* card = text.Parent() ? text.Parent()->Parent() : nullptr)
    ui::Ref<Node>(*card).At(ui::Anchor::Bottom, shown ? Vec2{0, 250} : Vec2{0, 70}).Size(980, shown ? 560 : 760);
  return *this;
}

Task<> TutorialPage::Init() {
  switch (voice) {
    case Voice::All:
      for (const auto& clip : clips_) co_await audioSequence.Add(clip);
      break;
    case Voice::Category:
      if (!clips_.empty()) co_await audioSequence.Add(clips_[0]);
      co_await audioSequence.AddMiniGameCategory();
      if (clips_.size() > 1) co_await audioSequence.Add(clips_[1]);
      break;
    case Voice::ByInterval: {
      // MiniGameNumber 2 picks the first clip. With two clips, number 5 gives 3, clamped to 1, the
      // last clip. Without a game manager the first clip plays.
      const int n = GameManager::Instance() ? GameManager::Instance()->MiniGameNumber() : 2;
      if (!clips_.empty()) {
        const int k = std::clamp(n - 2, 0, static_cast<int>(clips_.size()) - 1);
        co_await audioSequence.Add(clips_[static_cast<std::size_t>(k)]);
      }
      break;
    }
  }
  co_await NextFrame();
}

Sequence TutorialPage::Show(bool isForwards) {
  Sequence s = ui::Sequence(canvasGroup);
  const bool showsScreen = (IsEntry() && isForwards) || (IsExit() && !isForwards);
  const double t0 = showsScreen ? 0 : DefaultTutorialStep::SHOW_DELAY;
  if (showsScreen) {
    // The page is made visible at once, because here the fade is carried by the screen's canvas
    // group around it.
    Fades::Init(canvasGroup, true);
    s.Insert(0, Fades::Show(screen.sceneCanvasGroup));
  } else {
    s.Insert(t0, Fades::Show(canvasGroup));
  }
  // Copied when the sequence is built, so a later change of `buttons` affects the next show.
  const bool shown = buttons;
  AudioSequence* voiceOf = &audioSequence;
  s.InsertCallback(t0, [shown, voiceOf] {
    if (GlobalUi* ui = GlobalUi::Instance()) shown ? ui->ShowNavigation() : ui->HideNavigation();
    voiceOf->Play(0);
  });
  if (onShow) onShow(s, isForwards, t0);
  return s;
}

Sequence TutorialPage::Hide(bool isForwards) {
  Sequence s = ui::Sequence(canvasGroup);
  s.Insert(0, Fades::Hide(canvasGroup));
  s.Insert(0, audioSequence.FadeOut(false));
  if ((IsExit() && isForwards) || (IsEntry() && !isForwards)) {
    s.Insert(0, Fades::Hide(screen.sceneCanvasGroup));
    // The target matters for the shared buttons: they stay when another tutorial screen follows.
    const std::string target = isForwards ? screen.NextSceneName() : screen.PreviousSceneName();
    // The extra-marker screen goes on with the shared buttons.
    if (!IsTutorialScreen(target) && target != scenes::ExtraMarker)
      if (GlobalUi* ui = GlobalUi::Instance()) s.Insert(0, ui->HideNavigation());
  }
  if (onHide) onHide(s, isForwards);
  return s;
}

}  // namespace spl
