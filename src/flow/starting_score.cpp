/*
 * Presents the starting score on a card with a spoken text, then hands over to the next scene. The
 * constructor builds the card hidden and starts a coroutine that waits for the scene to become
 * active before it shows and plays anything. The button handler ends the voice, locks the card and
 * requests the switch.
 */
#include "flow/starting_score.h"

#include "app/game_manager.h"
#include "app/global_ui.h"
#include "app/scene_names.h"
#include "app/shared/ui_fades.h"
#include "content/localized_text.h"
#include "engine/runtime/scene_canvas.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui.h"
#include "flow/flow_settings.h"

namespace spl {

using namespace engine;

namespace {
Node& Build(Scene& scene, StartingScore& self) {
  Node& screen = ui::Group(CreateSceneCanvas(scene, scenes::StartingScore), "Screen").Hidden();
  // Above the score displays at the bottom of the shared interface.
  auto card = ui::Panel(screen, "Card").At(ui::Anchor::Top, {0, -220}).Size(960, 860);
  auto col = ui::Column(card, {.padding = 70, .spacing = 30});
  ui::Label(col, "Headline", ui::Key("StartingScore.Headline"), TextStyle::Headline).Height(120);
  // Without a manager the label is built with 0; Start sets the argument again from the catalogue
  // before the card is shown.
  const int score = GameManager::Instance() ? GameManager::Instance()->Catalog().startingScore : 0;
  ui::Label(col, "Text", ui::Key(FlowSettings::Current().startingScore.textLocalizationKey, {score}),
            TextStyle::Subhead)
      .Height(320);
  ui::Spacer(col);
  ui::Button(col, "Next", ui::Key("StartingScore.Next")).OnClick([&self] { self.OnNextClick(); });
  return screen;
}
}  // namespace

// The text lookup searches inside canvasGroup, so canvasGroup must stay declared before text in
// the class.
StartingScore::StartingScore(Scene& scene)
    : canvasGroup(Build(scene, *this)), text(*canvasGroup.FindAs<Text>("Card/Column/Text")), scene_(scene) {
  scene.Tasks().Start(Start());
}

Task<> StartingScore::Start() {
  if (SceneManager::Active() != &scene_) co_await WaitUntil([this] { return SceneManager::Active() == &scene_; });
  GameManager& game = *GameManager::Instance();
  if (LocalizedText* t = LocalizedTextOf(text)) t->SetArguments(std::vector<FormatArg>{game.Catalog().startingScore});
  if (game.showScoreDisplays) game.showScoreDisplays();
  Fades::Show(canvasGroup);
  // Adding the clip is awaited so that entry 0 exists when Play asks for it; the card is already
  // fading in meanwhile.
  co_await audioSource.Add(FlowSettings::Current().startingScore.audioSource);
  audioSource.Play(0);
}

void StartingScore::OnNextClick() {
  if (leaving_) return;
  leaving_ = true;
  if (GlobalUi* ui = GlobalUi::Instance()) Fades::Hide(static_cast<Node&>(ui->backgroundLight));
  audioSource.FadeOut(false);
  canvasGroup.SetInteractable(false);
  GameManager::Instance()->SwitchActiveScene(scenes::PhaseSplash, true, Fades::Done(Fades::Hide(canvasGroup)));
}

}  // namespace spl
